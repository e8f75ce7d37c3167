// Feeds arbitrary bytes to the scheme file's reader. A refused file must
// leave an empty scheme; an accepted one, written again, must be the bytes it
// was read from (up to the end of its last table) and must read back to the
// same tables. The look-ups then run over whatever the file held.
#include <cstdlib>
#include <cstring>

#include "scheme/scheme.h"

namespace {

Scheme first;
Scheme second;
uint8_t image[MAX_SCHEME_FILE_SIZE];

template <typename Record>
bool sameRecords(const Record* a, const Record* b, int16_t count) {
    return std::memcmp(a, b, sizeof(Record) * size_t(count)) == 0;
}

bool sameTables(const Scheme& a, const Scheme& b) {
    return a.elementCount == b.elementCount && a.lineCount == b.lineCount &&
           a.labelCount == b.labelCount && a.cardCount == b.cardCount &&
           sameRecords(a.elements, b.elements, a.elementCount) &&
           sameRecords(a.lines, b.lines, a.lineCount) &&
           sameRecords(a.labels, b.labels, a.labelCount) &&
           sameRecords(a.cards, b.cards, a.cardCount);
}

void exerciseLookUps(const uint8_t* data, size_t size) {
    scheme.elementCount = first.elementCount;
    std::memcpy(scheme.elements, first.elements,
                sizeof(SchemeElement) * size_t(first.elementCount));
    scheme.lineCount = first.lineCount;
    std::memcpy(scheme.lines, first.lines, sizeof(SchemeLine) * size_t(first.lineCount));
    scheme.labelCount = 0;
    scheme.cardCount = 0;
    if (size < 4) return;
    const int16_t c1 = data[0], r1 = data[1], c2 = data[size - 2], r2 = data[size - 1];
    int16_t index = 0;
    findElementAt(c1, r1, index);
    if (index < 0 || index > scheme.elementCount) std::abort();
    index = 0;
    while (findLineThrough(c1, r1, c2, r2, LINE_KIND_BUS, index)) removeLine(index);
    if (largestUsedColumn() < 1 || largestUsedRow() < 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int length =
        size > size_t(MAX_SCHEME_FILE_SIZE) * 2 ? MAX_SCHEME_FILE_SIZE * 2 : int(size);
    if (!decodeScheme(data, length, first)) {
        if (first.elementCount || first.lineCount || first.labelCount || first.cardCount)
            std::abort();
        return 0;
    }
    const int written = encodeScheme(first, image);
    if (written < 8 || written > length || std::memcmp(image, data, size_t(written)) != 0)
        std::abort();
    if (!decodeScheme(image, written, second) || !sameTables(first, second)) std::abort();
    exerciseLookUps(data, size);
    return 0;
}

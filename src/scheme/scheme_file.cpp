// The scheme file: the four tables, each a 16-bit little-endian count and that
// many records, written and read field by field so that the file is the same
// bytes on every machine, whatever the compiler does to the structures.
//
// A file is checked whole before any record is taken from it: the counts must
// lie within the tables' capacities and the data must hold every record they
// announce. A file that fails the check leaves an empty scheme and the arrays
// untouched, so nothing half-read is ever taken for the scheme. Bytes after
// the last table are ignored.
//
// Text fields are kept as their raw 21 bytes, the leftovers after the zero
// included, so a scheme loaded and saved unchanged is the same file.
#include <cassert>
#include <cstring>
#include <vector>

#include "history/history_store.h"
#include "platform/files.h"
#include "scheme/scheme.h"

Scheme scheme;

namespace {

class Writer {
  public:
    explicit Writer(uint8_t* out) : out_(out) {}
    void byte(uint8_t value) { out_[length_++] = value; }
    void count(int16_t value) {
        const auto bits = uint16_t(value);
        byte(uint8_t(bits & 0xFF));
        byte(uint8_t(bits >> 8));
    }
    void text(const char (&field)[TEXT_BUFFER_SIZE]) {
        std::memcpy(out_ + length_, field, TEXT_FIELD_SIZE);
        length_ += TEXT_FIELD_SIZE;
    }
    int length() const { return length_; }

  private:
    uint8_t* out_;
    int length_ = 0;
};

// Reads from data that the structure check has already found long enough.
class Reader {
  public:
    explicit Reader(const uint8_t* data) : data_(data) {}
    uint8_t byte() { return data_[position_++]; }
    int16_t count() {
        const uint16_t low = byte();
        const uint16_t high = byte();
        return int16_t(uint16_t(low | (high << 8)));
    }
    void text(char (&field)[TEXT_BUFFER_SIZE]) {
        std::memcpy(field, data_ + position_, TEXT_FIELD_SIZE);
        field[TEXT_FIELD_SIZE] = 0;
        position_ += TEXT_FIELD_SIZE;
    }
    void skip(int length) { position_ += length; }

  private:
    const uint8_t* data_;
    int position_ = 0;
};

int16_t countAt(const uint8_t* data, int position) {
    return int16_t(uint16_t(data[position] | (uint16_t(data[position + 1]) << 8)));
}

// Walks the four sections without taking anything; true when every count is
// within its table's capacity and every record it announces is in the data.
bool wellFormed(const uint8_t* data, int length) {
    struct Section {
        int16_t capacity;
        int recordSize;
    };
    static constexpr Section sections[] = {{MAX_ELEMENTS, ELEMENT_RECORD_SIZE},
                                           {MAX_LINES, LINE_RECORD_SIZE},
                                           {MAX_LABELS, LABEL_RECORD_SIZE},
                                           {MAX_CARDS, CARD_RECORD_SIZE}};
    if (data == nullptr && length > 0) return false;
    int position = 0;
    for (const Section& section : sections) {
        if (length - position < 2) return false;
        const int16_t count = countAt(data, position);
        position += 2;
        if (count < 0 || count > section.capacity) return false;
        const int size = count * section.recordSize;
        if (length - position < size) return false;
        position += size;
    }
    return true;
}

// The number of records to write. The editing commands never let a count
// leave its table; should one do so all the same, the file stays within the
// tables' capacity rather than reading past an array.
int usedCount(int16_t count, int16_t capacity) {
    assert(count >= 0 && count <= capacity);
    return count < 0 ? 0 : count > capacity ? capacity : count;
}

void clearCounts(Scheme& target) {
    target.elementCount = 0;
    target.lineCount = 0;
    target.labelCount = 0;
    target.cardCount = 0;
}

}  // namespace

int encodeScheme(const Scheme& source, uint8_t* out) {
    Writer w(out);
    const int elementCount = usedCount(source.elementCount, MAX_ELEMENTS);
    w.count(int16_t(elementCount));
    for (int i = 0; i < elementCount; ++i) {
        const SchemeElement& e = source.elements[i];
        w.byte(e.type);
        w.byte(e.orientation);
        w.byte(e.colour);
        w.byte(e.column);
        w.byte(e.row);
    }
    const int lineCount = usedCount(source.lineCount, MAX_LINES);
    w.count(int16_t(lineCount));
    for (int i = 0; i < lineCount; ++i) {
        const SchemeLine& l = source.lines[i];
        w.byte(l.kind);
        w.byte(l.colour);
        w.byte(l.column1);
        w.byte(l.row1);
        w.byte(l.column2);
        w.byte(l.row2);
    }
    const int labelCount = usedCount(source.labelCount, MAX_LABELS);
    w.count(int16_t(labelCount));
    for (int i = 0; i < labelCount; ++i) {
        const SchemeLabel& b = source.labels[i];
        w.byte(b.direction);
        w.byte(b.colour);
        w.byte(b.column);
        w.byte(b.row);
        w.text(b.text);
    }
    const int cardCount = usedCount(source.cardCount, MAX_CARDS);
    w.count(int16_t(cardCount));
    for (int i = 0; i < cardCount; ++i) {
        const ElementCard& c = source.cards[i];
        w.byte(c.point.column);
        w.byte(c.point.row);
        for (const auto& line : c.textLines) w.text(line);
    }
    return w.length();
}

int16_t decodeScheme(const uint8_t* data, int length, Scheme& target) {
    clearCounts(target);
    if (!wellFormed(data, length)) return 0;
    Reader r(data);
    const int16_t elementCount = r.count();
    for (int i = 0; i < elementCount; ++i) {
        SchemeElement& e = target.elements[i];
        e.type = r.byte();
        e.orientation = r.byte();
        e.colour = r.byte();
        e.column = r.byte();
        e.row = r.byte();
    }
    const int16_t lineCount = r.count();
    for (int i = 0; i < lineCount; ++i) {
        SchemeLine& l = target.lines[i];
        l.kind = r.byte();
        l.colour = r.byte();
        l.column1 = r.byte();
        l.row1 = r.byte();
        l.column2 = r.byte();
        l.row2 = r.byte();
    }
    const int16_t labelCount = r.count();
    for (int i = 0; i < labelCount; ++i) {
        SchemeLabel& b = target.labels[i];
        b.direction = r.byte();
        b.colour = r.byte();
        b.column = r.byte();
        b.row = r.byte();
        r.text(b.text);
    }
    const int16_t cardCount = r.count();
    for (int i = 0; i < cardCount; ++i) {
        ElementCard& c = target.cards[i];
        c.point.column = r.byte();
        c.point.row = r.byte();
        for (auto& line : c.textLines) r.text(line);
    }
    target.elementCount = elementCount;
    target.lineCount = lineCount;
    target.labelCount = labelCount;
    target.cardCount = cardCount;
    return 1;
}

namespace {
bool lastSchemeReadOnly = false;
}

int16_t loadScheme(const char* fileName) {
    clearCounts(scheme);
    lastSchemeReadOnly = false;
    std::vector<uint8_t> buffer(MAX_SCHEME_FILE_SIZE);
    size_t length = 0;
    switch (readDataFileAs(fileName, buffer.data(), buffer.size(), &length)) {
        // A substation whose scheme was never saved opens with an empty one.
        case DataRead::MISSING:
            return 1;
        case DataRead::UNREADABLE:
            return 0;
        case DataRead::READ_ONLY:
            lastSchemeReadOnly = true;
            break;
        // Shown as the first spelling holds it; the editor says why it is
        // not written.
        case DataRead::TWO_SPELLINGS:
        case DataRead::READ:
            break;
    }
    return decodeScheme(buffer.data(), int(length), scheme);
}

bool schemeFileReadOnly() {
    return lastSchemeReadOnly;
}

int16_t saveScheme(const char* fileName) {
    std::vector<uint8_t> buffer(MAX_SCHEME_FILE_SIZE);
    const int length = encodeScheme(scheme, buffer.data());
    return replaceDataFileOnRecord(fileName, buffer.data(), size_t(length)) ? 1 : 0;
}

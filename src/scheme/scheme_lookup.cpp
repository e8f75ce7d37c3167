// Look-ups, the duplicate test, the search for lines through two points and
// removals on the tables of the open scheme. Every look-up is a linear scan in
// table order and the first match wins; the tables are small enough that
// nothing is indexed.
#include <cassert>
#include <cstring>

#include "scheme/scheme.h"

namespace {

// Grid coordinates arrive as 16-bit values and are compared with the records'
// bytes; a value that no byte can hold matches nothing.
bool onGrid(int16_t value) {
    return value >= 0 && value <= 255;
}

template <typename Record, typename Matches>
int16_t findFirst(const Record* records, int16_t count, int16_t& index, Matches matches) {
    for (int16_t i = 0; i < count; ++i) {
        if (matches(records[i])) {
            index = i;
            return 1;
        }
    }
    index = count;
    return 0;
}

// Whether (c, r) lies on the segment of the line, its ends included: inside
// the rectangle of the two ends and exactly on the straight line through
// them. The cross products reach 255 * 255 and are taken in 32 bits.
bool pointOnLine(const SchemeLine& line, int32_t c, int32_t r) {
    const int32_t c1 = line.column1, r1 = line.row1, c2 = line.column2, r2 = line.row2;
    if (c < (c1 < c2 ? c1 : c2) || c > (c1 < c2 ? c2 : c1)) return false;
    if (r < (r1 < r2 ? r1 : r2) || r > (r1 < r2 ? r2 : r1)) return false;
    return (c2 - c1) * (r2 - r) == (c2 - c) * (r2 - r1);
}

// Closes the gap at `index` by moving the records behind it one slot down;
// the last slot keeps a stale copy that nothing reads.
template <typename Record>
void removeAt(Record* records, int16_t& count, int16_t index) {
    assert(index >= 0 && index < count);
    if (index < 0 || index >= count) return;
    std::memmove(&records[index], &records[index + 1], sizeof(Record) * size_t(count - index - 1));
    --count;
}

void takeLarger(int16_t& largest, uint8_t value) {
    if (value > largest) largest = value;
}

}  // namespace

int16_t findElementAt(int16_t column, int16_t row, int16_t& index) {
    if (!onGrid(column) || !onGrid(row)) {
        index = scheme.elementCount;
        return 0;
    }
    return findFirst(scheme.elements, scheme.elementCount, index,
                     [&](const SchemeElement& e) { return e.column == column && e.row == row; });
}

int16_t findLabelAt(int16_t column, int16_t row, int16_t& index) {
    if (!onGrid(column) || !onGrid(row)) {
        index = scheme.labelCount;
        return 0;
    }
    return findFirst(scheme.labels, scheme.labelCount, index,
                     [&](const SchemeLabel& b) { return b.column == column && b.row == row; });
}

int16_t findCardAt(int16_t column, int16_t row, int16_t& index) {
    if (!onGrid(column) || !onGrid(row)) {
        index = scheme.cardCount;
        return 0;
    }
    return findFirst(scheme.cards, scheme.cardCount, index, [&](const ElementCard& c) {
        return c.point.column == column && c.point.row == row;
    });
}

int16_t lineExists(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t kind,
                   int16_t& index) {
    if (!onGrid(column1) || !onGrid(row1) || !onGrid(column2) || !onGrid(row2) || !onGrid(kind)) {
        index = scheme.lineCount;
        return 0;
    }
    return findFirst(scheme.lines, scheme.lineCount, index, [&](const SchemeLine& l) {
        return l.kind == kind && l.column1 == column1 && l.row1 == row1 && l.column2 == column2 &&
               l.row2 == row2;
    });
}

int16_t findLineThrough(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t kind,
                        int16_t& index) {
    const int16_t start = index < 0 ? 0 : index;
    if (onGrid(column1) && onGrid(row1) && onGrid(column2) && onGrid(row2) && onGrid(kind)) {
        for (int16_t i = start; i < scheme.lineCount; ++i) {
            const SchemeLine& line = scheme.lines[i];
            if (line.kind == kind && pointOnLine(line, column1, row1) &&
                pointOnLine(line, column2, row2)) {
                index = i;
                return 1;
            }
        }
    }
    index = scheme.lineCount;
    return 0;
}

void removeElement(int16_t index) {
    removeAt(scheme.elements, scheme.elementCount, index);
}
void removeLine(int16_t index) {
    removeAt(scheme.lines, scheme.lineCount, index);
}
void removeLabel(int16_t index) {
    removeAt(scheme.labels, scheme.labelCount, index);
}
void removeCard(int16_t index) {
    removeAt(scheme.cards, scheme.cardCount, index);
}

int16_t largestUsedColumn() {
    int16_t largest = 1;
    for (int i = 0; i < scheme.elementCount; ++i) takeLarger(largest, scheme.elements[i].column);
    for (int i = 0; i < scheme.lineCount; ++i) {
        takeLarger(largest, scheme.lines[i].column1);
        takeLarger(largest, scheme.lines[i].column2);
    }
    for (int i = 0; i < scheme.labelCount; ++i) takeLarger(largest, scheme.labels[i].column);
    for (int i = 0; i < scheme.cardCount; ++i) takeLarger(largest, scheme.cards[i].point.column);
    return largest;
}

int16_t largestUsedRow() {
    int16_t largest = 1;
    for (int i = 0; i < scheme.elementCount; ++i) takeLarger(largest, scheme.elements[i].row);
    for (int i = 0; i < scheme.lineCount; ++i) {
        takeLarger(largest, scheme.lines[i].row1);
        takeLarger(largest, scheme.lines[i].row2);
    }
    for (int i = 0; i < scheme.labelCount; ++i) takeLarger(largest, scheme.labels[i].row);
    for (int i = 0; i < scheme.cardCount; ++i) takeLarger(largest, scheme.cards[i].point.row);
    return largest;
}

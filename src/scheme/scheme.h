#pragma once
// The scheme of one substation: four flat tables of small fixed-size records
// on an integer grid, held in one static object at full capacity. The scheme
// file is the four tables, each a 16-bit little-endian count followed by that
// many records byte for byte, without header or padding.
#include <cstdint>

constexpr int16_t MAX_ELEMENTS = 1000;
constexpr int16_t MAX_LINES = 2000;
constexpr int16_t MAX_LABELS = 500;
constexpr int16_t MAX_CARDS = 150;
constexpr int TEXT_FIELD_SIZE = 21;  // up to 20 characters and a terminating zero
// A text field in memory: its 21 bytes as the file holds them, then a zero
// that is not part of the file, so that a field which an old file filled
// without a zero still ends inside its own record.
constexpr int TEXT_BUFFER_SIZE = TEXT_FIELD_SIZE + 1;
constexpr int CARD_LINES = 20;

constexpr uint8_t LINE_KIND_LINE = 1;
constexpr uint8_t LINE_KIND_BUS = 3;

// Record sizes in the file.
constexpr int ELEMENT_RECORD_SIZE = 5;
constexpr int LINE_RECORD_SIZE = 6;
constexpr int LABEL_RECORD_SIZE = 25;
constexpr int CARD_RECORD_SIZE = 422;
constexpr int MAX_SCHEME_FILE_SIZE = 8 + ELEMENT_RECORD_SIZE * MAX_ELEMENTS +
                                     LINE_RECORD_SIZE * MAX_LINES + LABEL_RECORD_SIZE * MAX_LABELS +
                                     CARD_RECORD_SIZE * MAX_CARDS;

// A point of the grid, columns to the right and rows downwards, from 1.
struct GridPoint {
    uint8_t column;
    uint8_t row;
};

struct SchemeElement {
    uint8_t type;         // 0 to 21
    uint8_t orientation;  // 0 to 3 quarter turns
    uint8_t colour;
    uint8_t column;
    uint8_t row;
};

struct SchemeLine {
    uint8_t kind;  // LINE_KIND_LINE or LINE_KIND_BUS
    uint8_t colour;
    uint8_t column1, row1;  // the end where drawing started
    uint8_t column2, row2;
};

struct SchemeLabel {
    uint8_t direction;  // 0 horizontal, 1 vertical
    uint8_t colour;
    uint8_t column, row;          // anchor
    char text[TEXT_BUFFER_SIZE];  // code page 866; the bytes after the zero are kept as read
};

struct ElementCard {
    GridPoint point;
    char textLines[CARD_LINES][TEXT_BUFFER_SIZE];
};

struct Scheme {
    int16_t elementCount;
    SchemeElement elements[MAX_ELEMENTS];
    int16_t lineCount;
    SchemeLine lines[MAX_LINES];
    int16_t labelCount;
    SchemeLabel labels[MAX_LABELS];
    int16_t cardCount;
    ElementCard cards[MAX_CARDS];
};

// The one scheme in memory, the one whose editor is open.
extern Scheme scheme;

// Replaces the scheme in memory by the file's content; a missing file is an
// empty scheme. 1 on success, 0 on failure (the file cannot be read, or is
// malformed).
int16_t loadScheme(const char* fileName);
// Whether the file that the last loadScheme read may not be written: it is
// then shown and never saved.
bool schemeFileReadOnly();
// Writes the scheme to the file, replacing it atomically, and keeps the
// change in the folder's history. 1 or 0.
int16_t saveScheme(const char* fileName);

// Look-ups by grid point: 1 and the first match's position in `index`, or
// 0 and `index` = the table's count. Coordinates outside 0 to 255 match
// nothing.
int16_t findElementAt(int16_t column, int16_t row, int16_t& index);
int16_t findLabelAt(int16_t column, int16_t row, int16_t& index);
int16_t findCardAt(int16_t column, int16_t row, int16_t& index);

// 1 when a line of `kind` has exactly these ends in this order.
int16_t lineExists(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t kind,
                   int16_t& index);
// The first line at or after `index` of `kind` whose segment holds both points.
int16_t findLineThrough(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t kind,
                        int16_t& index);

void removeElement(int16_t index);
void removeLine(int16_t index);
void removeLabel(int16_t index);
void removeCard(int16_t index);

// The largest column (row) of any stored grid point; at least 1.
int16_t largestUsedColumn();
int16_t largestUsedRow();

// The file image of a scheme, for the file itself and for tools that read
// schemes without the editor. decodeScheme follows loadScheme's rules: a
// negative count, a count above a table's capacity, or data that end before
// the counts are satisfied make it fail (0) without touching records beyond
// what the data delivered; bytes after the last table are ignored.
int encodeScheme(const Scheme& source,
                 uint8_t* out);  // returns the length, at most MAX_SCHEME_FILE_SIZE
int16_t decodeScheme(const uint8_t* data, int length, Scheme& target);

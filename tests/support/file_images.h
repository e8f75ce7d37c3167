#pragma once
// Data file images built byte by byte from the file layouts, for tests to
// write as fixtures and to compare what the program saved with: bytes the
// program's own encoders never touched. Names and texts are code page 866.
#include <string>
#include <string_view>
#include <vector>

#include "scheme/scheme.h"
#include "shell/station_table.h"

// A little-endian 16-bit integer.
std::string le16(int value);
// A text field of `size` bytes: the text, then zeros to the end.
std::string textField(std::string_view text, size_t size = 21);

struct RegisterRow {
    int id;
    std::string name;  // at most 20 bytes, or 21 raw bytes of a slot
};
struct RegisterView {
    int firstVisible = 0;
    int cursor = 0;
};

// stations.x with these rows in slots 0, 1...; the slots after them are
// zeros. `count` below rows.size() leaves the rest as slots a removed row
// left behind.
std::string registerBytes(const std::vector<RegisterRow>& rows, RegisterView view = {},
                          int count = -1);
// stations.x as the table in memory holds it, laid out field by field.
std::string registerBytes(const StationTable& table);

// A scheme file laid out field by field from the tables in memory.
std::string schemeBytes(const Scheme& s);

// Empty when the two images are the same; otherwise where they first differ
// and the bytes around, in hex, for a readable failure.
std::string firstDifference(const std::string& got, const std::string& expected);

#pragma once
// The characteristics cards of a scheme as a table.
#include <string>

// The cards of the scheme in memory as CSV (RFC 4180, UTF-8, CRLF line
// ends): a header row, then one row per card in table order with its column,
// row, the type of the element at its point (empty when none stands there)
// and its twenty lines.
std::string cardsCsv();

// A CSV field: quoted when it holds a comma, a quote or a line break, with
// its quotes doubled.
std::string csvField(const std::string& field);

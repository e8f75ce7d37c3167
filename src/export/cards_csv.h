#pragma once
// The characteristics cards of a scheme as a table: the rows of the scheme
// in memory, and the CSV forms of a table.
#include <string>
#include <vector>

#include "export/export_options.h"

// A table of texts, UTF-8: the header first, then the rows.
using CardTable = std::vector<std::vector<std::string>>;

// The cards of the scheme in memory, one row per card in table order: its
// column, row, the type number and the Russian name of the element at its
// point (both empty when none stands there) and its twenty lines as the
// screen shows them. `front` goes before each row's cells.
void appendCardRows(CardTable& table, const std::vector<std::string>& front = {});

// The header of appendCardRows' rows, after `front`'s column names.
std::vector<std::string> cardHeader(const std::vector<std::string>& front = {});

// The cards of the scheme in memory as one table with its header.
CardTable schemeCardTable();

// Which columns of a card table with `front` columns before the card's
// hold whole numbers (the column, row and type, and a first front column
// when `numberedFront`); the rest are texts.
std::vector<bool> cardNumberColumns(size_t front, bool numberedFront);

// A table as CSV, RFC 4180 with CRLF line ends, UTF-8. Csv: commas, as
// scripts read it. CsvExcel: a byte-order mark, semicolons, and cells that
// a spreadsheet would take for a formula (beginning with =, +, -, @) led by
// an apostrophe, so that a Russian-locale spreadsheet opens it as it is.
std::string csvText(const CardTable& table, CardsForm form);

// The cards of the scheme in memory as CSV.
std::string cardsCsv(CardsForm form = CardsForm::Csv);

#pragma once
// The characteristics cards as an Office Open XML workbook.
#include <cstdint>
#include <string>
#include <vector>

#include "export/cards_csv.h"

struct CardSheet {
    std::string name;           // UTF-8; cut and made unique by the workbook
    CardTable table;            // the header first
    std::vector<bool> numbers;  // the columns written as numbers
};

// The workbook's bytes: a sheet for each of `sheets` in order, every text
// cell a string (never a formula), the header bold, frozen and filtered,
// the columns as wide as their texts. `title` is the document's title.
// 1, or 0 with a message.
int16_t cardsWorkbook(const std::vector<CardSheet>& sheets, const std::string& title,
                      std::string& out, std::string& error);

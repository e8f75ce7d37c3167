#pragma once
// The characteristics cards as an Office Open XML workbook.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "export/cards_csv.h"

struct CardSheet {
    std::string name;           // UTF-8; cut and made unique by the workbook
    CardTable table;            // the header first
    std::vector<bool> numbers;  // the columns written as numbers
};

// What the workbook's properties tell, as the PDF of the same schemes does:
// its title, its author (the developer of the main inscription; empty when
// none is named) and its date (that of the scheme, or the newest of them; 0:
// now). The program that made it is this one.
struct WorkbookInfo {
    std::string title, author;
    std::time_t created = 0;
};

// The information of one scheme's workbook: the developer its folder names
// and the scheme file's date.
WorkbookInfo schemeWorkbookInfo(const std::string& title, const std::string& schemePath);

// The workbook's bytes: a sheet for each of `sheets` in order, every text
// cell a string (never a formula), the header bold, frozen and filtered,
// the columns as wide as their texts. 1, or 0 with a message.
int16_t cardsWorkbook(const std::vector<CardSheet>& sheets, const WorkbookInfo& info,
                      std::string& out, std::string& error);

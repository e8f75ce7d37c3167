#pragma once
// How the screens show a change of the history in one row: when (the local
// time of the PC that made it), who, and what, fitted to a width. Code page
// 866.
#include <string>

#include "history/history_journal.h"

// "24.12.2026 20:43".
std::string whenText(const HistoryRecord& record);
// The user, or what made the change when no user of this program did.
std::string whoText(const HistoryRecord& record);
// What changed, as the record says it, led by what kind of change it was
// where that is not an ordinary save.
std::string whatText(const JournalEntry& entry);
// The text cut or filled with blanks to exactly `width` characters.
std::string fitted(const std::string& text, size_t width);

// A list of rows shown a page at a time with a bar on one: what a key does
// to it. Up and Down a row, PgUp and PgDn a page, Home and End the first and
// the last row; the page follows the bar. Other keys leave it.
struct RowsView {
    int count;    // rows in the list
    int first;    // the row shown at the top
    int cursor;   // the row under the bar
    int visible;  // rows a page shows
    bool operator==(const RowsView&) const = default;
};
RowsView moveRows(RowsView view, int key);

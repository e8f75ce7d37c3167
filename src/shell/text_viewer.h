#pragma once
// The program's own viewer of instruction texts, for data folders whose
// viewer program can't run on this system (the 16-bit DOS readme.com of the
// old installations). It shows a code page 866 text as DOS wrote it: lines
// ended by CR LF (a lone LF or CR ends one too), tabs to stops every eight
// columns, and the text ending at the first Ctrl-Z. At most MAX_VIEWED_BYTES
// of a file are read; a longer file is shown up to there, with a note.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"

constexpr size_t MAX_VIEWED_BYTES = size_t(2) * 1024 * 1024;
constexpr int TEXT_TAB_WIDTH = 8;
// The text area of the viewer's window.
constexpr int TEXT_VIEW_COLUMNS = 78;
constexpr int TEXT_VIEW_ROWS = 22;

struct TextLine {
    uint32_t start;   // offset of the line's first byte
    uint32_t length;  // bytes, without the line end
};

struct ViewedText {
    std::string bytes;            // the text up to its end (Ctrl-Z or the file's end)
    std::vector<TextLine> lines;  // at least one, possibly empty
    int32_t widest = 0;           // the longest line's width in columns, tabs expanded
    bool cut = false;             // the file went on beyond what was read
};

// Splits the bytes of a file (at most MAX_VIEWED_BYTES of it; `cut` when it
// was longer) into the lines the viewer shows.
ViewedText splitViewedText(std::string_view fileBytes, bool cut);

// Columns firstColumn to firstColumn + width - 1 (counted from 0) of a line
// with its tabs expanded, padded with spaces to exactly `width`.
std::string visibleColumns(const ViewedText& text, size_t line, int32_t firstColumn, int32_t width);

// Where the view stands: the first line and the first column shown.
struct TextViewPosition {
    int32_t firstLine;
    int32_t firstColumn;
    bool operator==(const TextViewPosition&) const = default;
};

// What a key does to the view of a text of `lineCount` lines whose longest
// is `widest` columns: Up and Down a line, PgUp and PgDn a window's height
// less one line, Home and End to the start and the end (the last line at the
// window's bottom), Left and Right eight columns. Other keys leave it.
TextViewPosition moveTextView(TextViewPosition position, KeyCode key, int32_t lineCount,
                              int32_t widest);

// Shows the file of the data folder with the given title (the file name when
// the title is empty) until Esc. A missing or unreadable file is an error box.
// The caller redraws its screen afterwards.
void showInstructionText(const char* fileName, const char* title);

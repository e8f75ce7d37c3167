// The drawing frame and the main inscription of a framed sheet, in the
// first form for drawings and schemes: 185 x 55 mm in the frame's lower
// right corner. Its left part is a grid of eleven 5 mm rows in columns of
// 7, 10, 23, 15 and 10 mm: four rows of changes, their header, and the
// signature rows (Разраб., Пров., Т. контр., a free row, Н. контр., Утв.),
// whose first two columns are one. The right part, 120 mm wide, holds the
// designation (15 mm high) at the top; below it the document's name
// (70 x 25 mm) beside the letter, mass and scale cells and the sheet row;
// at the foot the material cell beside the organisation's.
//
// Main lines are thick and the rows inside the tables thin. Every text is
// fitted into its cell: shrunk down to the least size of the lettering
// standard (type 1.8), and beyond that cut, so nothing ever crosses a line.
// The signature rows' columns are each set in one size, the one at which
// the longest of its texts fits.
#include <cairo.h>

#include <algorithm>

#include "export/drawing_names.h"
#include "export/export_fonts.h"
#include "export/sheet.h"
#include "platform/codepage.h"
#include "platform/utf8_literal.h"

namespace {

constexpr double MM = POINTS_PER_MM;
constexpr double THICK = 0.7 * MM;
constexpr double THIN = 0.25 * MM;
constexpr double ROW = 5 * MM;
// The left part's column edges, from the inscription's left edge.
constexpr double COLUMNS[] = {0, 7 * MM, 17 * MM, 40 * MM, 55 * MM, 65 * MM};
constexpr int HEADER_ROW = CHANGE_ROWS;
constexpr int FIRST_SIGNATURE_ROW = HEADER_ROW + 1;
constexpr int ROWS = 11;
// The signature rows' roles, top to bottom; -1 for the free row.
constexpr int SIGNATURE_ROWS[] = {DRAWN_BY, CHECKED_BY,        TECHNICAL_CONTROL,
                                  -1,       STANDARDS_CONTROL, APPROVED_BY};
// The right part, from the inscription's left edge.
constexpr double RIGHT = 65 * MM;
constexpr double NAME_RIGHT = 135 * MM;
constexpr double DESIGNATION_HEIGHT = 15 * MM;
constexpr double LETTER_CELL = 5 * MM;
constexpr double MASS_LEFT = 150 * MM, SCALE_LEFT = 167 * MM;
constexpr double SHEETS_LEFT = 155 * MM;
constexpr double SHEET_ROW_TOP = 35 * MM, FOOT_TOP = 40 * MM;

// Lettering sizes in points for the types of 2.5, 3.5, 5 and 7 mm, whose
// capitals stand that high in the drawing font.
constexpr double CAP_HEIGHT = 0.73;  // of the font size
constexpr double TYPE_2_5 = 2.5 * MM / CAP_HEIGHT;
constexpr double TYPE_3_5 = 3.5 * MM / CAP_HEIGHT;
constexpr double TYPE_5 = 5 * MM / CAP_HEIGHT;
constexpr double TYPE_7 = 7 * MM / CAP_HEIGHT;
constexpr double LEAST_SIZE = 1.8 * MM / CAP_HEIGHT;
constexpr double PADDING = 0.5 * MM;

void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width) {
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

double advance(cairo_t* cr, const std::string& text, double size) {
    selectExportFont(cr, DRAWING_FONT, false, true);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return std::max(e.x_advance, e.x_bearing + e.width);
}

// At the least size a text may be set narrower, down to this share of its
// width, before it is cut.
constexpr double NARROWEST = 0.75;

struct Fit {
    std::string text;
    double size;
    double narrowing = 1;
};

// `text` at `size`, or smaller down to the least size, then narrower, and
// beyond that cut at a character, so that it is at most `width` wide.
Fit fitted(cairo_t* cr, const std::string& text, double size, double width) {
    const double full = advance(cr, text, size);
    if (full <= width) return {text, size};
    // Widths do not shrink quite in proportion with the size.
    const double shrunk = std::max(LEAST_SIZE, size * width / full * 0.97);
    const double atLeast = advance(cr, text, shrunk);
    if (atLeast <= width) return {text, shrunk};
    if (atLeast * NARROWEST <= width) return {text, shrunk, width / atLeast};
    std::u32string chars = decodeUtf8(text);
    for (;;) {
        std::string utf8;
        for (char32_t c : chars) appendUtf8(utf8, c);
        if (chars.empty() || advance(cr, utf8, shrunk) * NARROWEST <= width)
            return {utf8, shrunk, NARROWEST};
        chars.pop_back();
    }
}

// The one size for the texts of a column of cells `width` wide: `size`, or
// the least size that every one of them fits at.
double columnSize(cairo_t* cr, const std::vector<std::string>& column, double size, double width) {
    double smallest = size;
    for (const std::string& text : column)
        if (!text.empty()) smallest = std::min(smallest, fitted(cr, text, size, width).size);
    return smallest;
}

enum class Align { Left, Centre };

// A line of text in the cell from (x, y), `w` by `h`, its capitals centred
// on the cell's height.
void cellText(cairo_t* cr, std::vector<SheetText>& texts, double x, double y, double w, double h,
              const std::string& text, double size, Align align) {
    if (text.empty()) return;
    const Fit fit = fitted(cr, text, size, w - 2 * PADDING);
    if (fit.text.empty()) return;
    const double base = y + h / 2 + fit.size * CAP_HEIGHT / 2;
    double left = x + PADDING;
    if (align == Align::Centre)
        left = x + (w - advance(cr, fit.text, fit.size) * fit.narrowing) / 2;
    texts.push_back({left, base, fit.size, false, fit.text, DRAWING_FONT, true, fit.narrowing});
}

// A name in its cell: one line in the `large` type (or smaller, not below
// `small`), or two lines in the `small` type, broken between words, when
// one line would be smaller still.
void nameText(cairo_t* cr, std::vector<SheetText>& texts, double x, double y, double w, double h,
              const std::string& name, double large, double small) {
    const double room = w - 2 * PADDING;
    if (advance(cr, name, small) <= room || name.find(' ') == std::string::npos) {
        cellText(cr, texts, x, y, w, h, name, large, Align::Centre);
        return;
    }
    // A double blank parts a number from a name; else the break nearest
    // the middle.
    size_t best = name.find("  ");
    if (best == std::string::npos)
        for (size_t at = name.find(' '); at != std::string::npos; at = name.find(' ', at + 1))
            if (best == std::string::npos ||
                std::max(at, name.size() - at) < std::max(best, name.size() - best))
                best = at;
    const size_t rest = name.find_first_not_of(' ', best);
    cellText(cr, texts, x, y, w, h / 2, name.substr(0, best), small, Align::Centre);
    cellText(cr, texts, x, y + h / 2, w, h / 2, rest == std::string::npos ? "" : name.substr(rest),
             small, Align::Centre);
}

// A change row's text in the header's column c.
const std::string& changeField(const ChangeRow& row, int c) {
    switch (c) {
        case 0:
            return row.change;
        case 1:
            return row.sheet;
        case 2:
            return row.document;
        case 3:
            return row.signature;
        default:
            return row.date;
    }
}

}  // namespace

void drawFrameLines(cairo_t* cr, const SheetLayout& l) {
    if (!l.framed) return;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_width(cr, THICK);
    cairo_rectangle(cr, l.frameLeft, l.frameTop, l.frameRight - l.frameLeft,
                    l.frameBottom - l.frameTop);
    cairo_stroke(cr);
    const double x = l.blockLeft, y = l.blockTop, right = l.blockLeft + l.blockWidth;
    const double bottom = l.blockTop + l.blockHeight;
    cairo_rectangle(cr, x, y, l.blockWidth, l.blockHeight);
    cairo_stroke(cr);
    // The left part: its columns run through all rows, but the first two
    // are one in the signature rows.
    for (int c = 1; c < 5; ++c) {
        const double end = c == 1 ? y + FIRST_SIGNATURE_ROW * ROW : bottom;
        line(cr, x + COLUMNS[c], y, x + COLUMNS[c], end, THICK);
    }
    line(cr, x + RIGHT, y, x + RIGHT, bottom, THICK);
    for (int r = 1; r < ROWS; ++r) {
        const bool main = r == HEADER_ROW || r == FIRST_SIGNATURE_ROW;
        line(cr, x, y + r * ROW, x + RIGHT, y + r * ROW, main ? THICK : THIN);
    }
    // The right part.
    line(cr, x + RIGHT, y + DESIGNATION_HEIGHT, right, y + DESIGNATION_HEIGHT, THICK);
    line(cr, x + NAME_RIGHT, y + DESIGNATION_HEIGHT, x + NAME_RIGHT, bottom, THICK);
    line(cr, x + RIGHT, y + FOOT_TOP, right, y + FOOT_TOP, THICK);
    line(cr, x + NAME_RIGHT, y + DESIGNATION_HEIGHT + ROW, right, y + DESIGNATION_HEIGHT + ROW,
         THICK);
    line(cr, x + NAME_RIGHT, y + SHEET_ROW_TOP, right, y + SHEET_ROW_TOP, THICK);
    line(cr, x + MASS_LEFT, y + DESIGNATION_HEIGHT, x + MASS_LEFT, y + SHEET_ROW_TOP, THICK);
    line(cr, x + SCALE_LEFT, y + DESIGNATION_HEIGHT, x + SCALE_LEFT, y + SHEET_ROW_TOP, THICK);
    for (int k = 1; k < 3; ++k)
        line(cr, x + NAME_RIGHT + k * LETTER_CELL, y + DESIGNATION_HEIGHT + ROW,
             x + NAME_RIGHT + k * LETTER_CELL, y + SHEET_ROW_TOP, THIN);
    line(cr, x + SHEETS_LEFT, y + SHEET_ROW_TOP, x + SHEETS_LEFT, y + FOOT_TOP, THICK);
    cairo_restore(cr);
}

std::vector<SheetText> inscriptionTexts(cairo_t* cr, const SheetLayout& l, const TitleBlock& b) {
    std::vector<SheetText> texts;
    if (!l.framed) return texts;
    cairo_save(cr);
    const double x = l.blockLeft, y = l.blockTop;
    const char8_t* headers[] = {u8"Изм.", u8"Лист", u8"№ докум.", u8"Подп.", u8"Дата"};
    for (int c = 0; c < 5; ++c)
        cellText(cr, texts, x + COLUMNS[c], y + HEADER_ROW * ROW, COLUMNS[c + 1] - COLUMNS[c], ROW,
                 u8s(headers[c]), TYPE_2_5, Align::Centre);
    // The change rows in the header's columns; a column's texts share a size.
    for (int c = 0; c < 5; ++c) {
        std::vector<std::string> column;
        for (const ChangeRow& row : b.changes) column.push_back(changeField(row, c));
        const double width = COLUMNS[c + 1] - COLUMNS[c];
        const double size = columnSize(cr, column, TYPE_2_5, width - 2 * PADDING);
        for (int r = 0; r < CHANGE_ROWS; ++r)
            cellText(cr, texts, x + COLUMNS[c], y + r * ROW, width, ROW, column[size_t(r)], size,
                     c == 3 ? Align::Left : Align::Centre);
    }
    std::vector<std::string> labels, names;
    for (const int role : SIGNATURE_ROWS) {
        labels.push_back(role < 0 ? "" : signatureLabel(role));
        names.push_back(role < 0 ? "" : b.people[role]);
    }
    const double labelSize = columnSize(cr, labels, TYPE_2_5, COLUMNS[2] - 2 * PADDING);
    const double nameSize = columnSize(cr, names, TYPE_3_5, COLUMNS[3] - COLUMNS[2] - 2 * PADDING);
    for (int i = 0; i < 6; ++i) {
        const int role = SIGNATURE_ROWS[i];
        if (role < 0) continue;
        const double top = y + (FIRST_SIGNATURE_ROW + i) * ROW;
        cellText(cr, texts, x, top, COLUMNS[2], ROW, labels[size_t(i)], labelSize, Align::Left);
        cellText(cr, texts, x + COLUMNS[2], top, COLUMNS[3] - COLUMNS[2], ROW, names[size_t(i)],
                 nameSize, Align::Left);
        // The date is the developer's signing: a row nobody signs has none.
        if (role == DRAWN_BY && !b.people[role].empty())
            cellText(cr, texts, x + COLUMNS[4], top, COLUMNS[5] - COLUMNS[4], ROW, b.date, TYPE_2_5,
                     Align::Centre);
    }
    cellText(cr, texts, x + RIGHT, y, l.blockWidth - RIGHT, DESIGNATION_HEIGHT, b.designation,
             TYPE_5, Align::Centre);
    nameText(cr, texts, x + RIGHT, y + DESIGNATION_HEIGHT, NAME_RIGHT - RIGHT,
             FOOT_TOP - DESIGNATION_HEIGHT, b.documentName, TYPE_7, TYPE_5);
    const double headerTop = y + DESIGNATION_HEIGHT;
    cellText(cr, texts, x + NAME_RIGHT, headerTop, MASS_LEFT - NAME_RIGHT, ROW, u8s(u8"Лит."),
             TYPE_2_5, Align::Centre);
    cellText(cr, texts, x + MASS_LEFT, headerTop, SCALE_LEFT - MASS_LEFT, ROW, u8s(u8"Масса"),
             TYPE_2_5, Align::Centre);
    cellText(cr, texts, x + SCALE_LEFT, headerTop, l.blockWidth - SCALE_LEFT, ROW, u8s(u8"Масштаб"),
             TYPE_2_5, Align::Centre);
    cellText(cr, texts, x + NAME_RIGHT, y + SHEET_ROW_TOP, SHEETS_LEFT - NAME_RIGHT, ROW,
             u8s(u8"Лист ") + std::to_string(b.sheet), TYPE_2_5, Align::Left);
    cellText(cr, texts, x + SHEETS_LEFT, y + SHEET_ROW_TOP, l.blockWidth - SHEETS_LEFT, ROW,
             u8s(u8"Листов ") + std::to_string(b.sheets), TYPE_2_5, Align::Left);
    nameText(cr, texts, x + NAME_RIGHT, y + FOOT_TOP, l.blockWidth - NAME_RIGHT,
             l.blockHeight - FOOT_TOP, b.organisation, TYPE_5, TYPE_3_5);
    cairo_restore(cr);
    return texts;
}

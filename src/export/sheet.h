#pragma once
// Sheets of paper for the vector pictures: the paper sizes, where the
// picture and the title block go on a sheet, and the title block itself.
// Only the drawing needs Cairo; the sizes and the layout (paper.cpp, the
// command line) build without it.
#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

constexpr double POINTS_PER_MM = 72.0 / 25.4;

enum class Orientation { Fit, Portrait, Landscape };

struct Paper {
    const char* name = nullptr;          // nullptr: no paper, the picture's own size
    double shortSide = 0, longSide = 0;  // points
    Orientation orientation = Orientation::Fit;
};

// "A4", "A3", and either with "-portrait" or "-landscape", in any case.
// 1, or 0 when the name is none of them.
int16_t parsePaper(const std::string& name, Paper& paper);

// Where things go on one sheet, in points from its top-left corner.
struct SheetLayout {
    double width, height;                                 // the sheet, turned as chosen
    double scale;                                         // points per picture pixel
    double pictureLeft, pictureTop;                       // the picture's top-left corner
    double blockLeft, blockTop, blockWidth, blockHeight;  // the title block
};

// The picture scaled to fit the sheet within its margins and above the
// title block, and centred there. Fit turns the sheet the way that gives
// the larger picture (upright when both are the same).
SheetLayout layoutSheet(const Paper& paper, double pictureWidth, double pictureHeight);

// The sheet upright or as the paper is turned, for pages without a picture.
SheetLayout layoutTextSheet(const Paper& paper);

// The title block's lines, UTF-8: the network, the substation and the date
// of its scheme file.
struct TitleBlock {
    std::string networkLine;  // the register's title line naming the network
    std::string station;      // number and name
    std::string schemeLine;   // the scheme file and its date
};

// One line of text in a sheet's furniture (title block, register list).
struct SheetText {
    double x, y;  // the base line's start, points
    double size;  // font size, points
    bool bold;
    std::string text;  // UTF-8
};

// Draws the title block's frame on `cr` (points, sheet coordinates) and
// returns its texts, shrunk where needed to fit the block.
std::vector<SheetText> titleBlockTexts(cairo_t* cr, const SheetLayout& layout,
                                       const TitleBlock& block);
void drawTitleBlockFrame(cairo_t* cr, const SheetLayout& layout);

// Shows texts with Cairo (searchable in a PDF).
void showSheetTexts(cairo_t* cr, const std::vector<SheetText>& texts);

// The sheet font, and the size at which `text` is at most `width` wide.
constexpr const char* SHEET_FONT = "DejaVu Sans";
double fittingSize(cairo_t* cr, const std::string& text, double size, bool bold, double width);

// The date of a file's last change as DD.MM.YYYY, local time; "" when it
// cannot be had.
std::string fileDate(const std::string& path);

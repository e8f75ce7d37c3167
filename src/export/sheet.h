#pragma once
// Sheets of paper for the vector pictures: the paper sizes, where the
// picture and the title block go on a sheet, and the title block itself.
// Only the drawing needs Cairo; the sizes and the layout (paper.cpp, the
// command line) build without it.
#include <cstdint>
#include <ctime>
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
    // A framed sheet: the drawing frame (a binding margin on the left), and
    // the main inscription in its lower right corner as the block.
    bool framed;
    double frameLeft, frameTop, frameRight, frameBottom;
    // Where the picture or the text may go: inside the frame or the
    // margins, above the block.
    double areaLeft, areaTop, areaRight, areaBottom;
};

// The frame's margins and the main inscription's size.
constexpr double FRAME_BINDING = 20 * POINTS_PER_MM;
constexpr double FRAME_MARGIN = 5 * POINTS_PER_MM;
constexpr double INSCRIPTION_WIDTH = 185 * POINTS_PER_MM;
constexpr double INSCRIPTION_HEIGHT = 55 * POINTS_PER_MM;

// The picture scaled to fit the sheet within its margins (or its frame)
// and above the title block (or the main inscription), and centred there.
// Fit turns the sheet the way that gives the larger picture (upright when
// both are the same). `reservedTop` points at the top of the room are kept
// for a band above the picture (a legend), which starts at areaTop.
SheetLayout layoutSheet(const Paper& paper, double pictureWidth, double pictureHeight,
                        bool framed = false, double reservedTop = 0);

// The sheet upright or as the paper is turned, for pages without a picture.
SheetLayout layoutTextSheet(const Paper& paper, bool framed = false);

// A change row of the main inscription, UTF-8: Изм., Лист, № докум., Подп.
// and Дата; empty for a pen.
struct ChangeRow {
    std::string change, sheet, document, signature, date;
};
constexpr int CHANGE_ROWS = 4;

// The title block's lines, UTF-8: the network, the substation and the date
// of its scheme file; and for a framed sheet the main inscription's fields.
struct TitleBlock {
    std::string networkLine;  // the register's title line naming the network
    std::string station;      // number and name
    std::string schemeLine;   // the scheme file and its date

    std::string documentName;  // the substation, or the list's name
    std::string designation;   // the scheme file and its date
    std::string organisation;  // the network
    std::string date;          // DD.MM.YY, beside the first signature
    std::string people[5];     // by SignatureRole; empty for a pen
    int sheet = 1, sheets = 1;
    ChangeRow changes[CHANGE_ROWS];  // top to bottom: the newest change is the lowest
};

// One line of text in a sheet's furniture (title block, register list).
struct SheetText {
    double x, y;  // the base line's start, points
    double size;  // font size, points
    bool bold;
    std::string text;            // UTF-8
    const char* font = nullptr;  // nullptr: SHEET_FONT
    bool oblique = false;
    double narrowing = 1;  // the glyphs' width, as a share of the font's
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
double fittingSize(cairo_t* cr, const std::string& text, double size, bool bold, double width,
                   const char* font = SHEET_FONT);

// The lettering of the frame and the main inscription, slanted as the
// drawing type: a narrow sans whose Russian letters are all sound (the free
// drafting fonts lack some of them).
constexpr const char* DRAWING_FONT = "DejaVu Sans Condensed";

// Draws the frame and the main inscription's lines, and returns the
// inscription's texts, each cut or shrunk to its cell.
void drawFrameLines(cairo_t* cr, const SheetLayout& layout);
std::vector<SheetText> inscriptionTexts(cairo_t* cr, const SheetLayout& layout,
                                        const TitleBlock& block);

// The moment of a file's last change; 0 when it cannot be had.
std::time_t fileTime(const std::string& path);

// The date of a file's last change as DD.MM.YYYY, local time; "" when it
// cannot be had.
std::string fileDate(const std::string& path);

// The same moment in ISO 8601 with the local offset
// (2024-03-15T10:20:00+03:00), and as a PDF date (D:20240315102000+03'00');
// "" when it cannot be had.
std::string fileDateIso(const std::string& path);
std::string pdfDate(const std::string& iso);

// What a document system reads of a PDF: its title, subject, author (the
// developer of the main inscription) and date (ISO 8601); the creator is
// the exporter with its version.
struct DocumentInfo {
    std::string title, subject, author, dateIso;
};
constexpr const char* DOCUMENT_CREATOR = "substations-export " SUBSTATIONS_VERSION;

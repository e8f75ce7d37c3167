#include "export/sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "export/export_fonts.h"
#include "platform/local_time.h"

namespace {

constexpr double MARGIN = 10 * POINTS_PER_MM;
constexpr double BLOCK_WIDTH = 110 * POINTS_PER_MM;
constexpr double BLOCK_ROW = 6 * POINTS_PER_MM;
constexpr int BLOCK_ROWS = 3;
constexpr double BLOCK_GAP = 3 * POINTS_PER_MM;  // between the picture and the block
constexpr double BLOCK_PADDING = 2 * POINTS_PER_MM;

// Between the frame and the picture.
constexpr double FRAME_GAP = 3 * POINTS_PER_MM;

SheetLayout turned(const Paper& paper, bool landscape, bool framed) {
    SheetLayout l{};
    l.width = landscape ? paper.longSide : paper.shortSide;
    l.height = landscape ? paper.shortSide : paper.longSide;
    l.framed = framed;
    if (framed) {
        l.frameLeft = FRAME_BINDING;
        l.frameTop = FRAME_MARGIN;
        l.frameRight = l.width - FRAME_MARGIN;
        l.frameBottom = l.height - FRAME_MARGIN;
        l.blockWidth = std::min(INSCRIPTION_WIDTH, l.frameRight - l.frameLeft);
        l.blockHeight = INSCRIPTION_HEIGHT;
        l.blockLeft = l.frameRight - l.blockWidth;
        l.blockTop = l.frameBottom - l.blockHeight;
        l.areaLeft = l.frameLeft + FRAME_GAP;
        l.areaTop = l.frameTop + FRAME_GAP;
        l.areaRight = l.frameRight - FRAME_GAP;
        l.areaBottom = l.blockTop - FRAME_GAP;
        return l;
    }
    l.blockWidth = std::min(BLOCK_WIDTH, l.width - 2 * MARGIN);
    l.blockHeight = BLOCK_ROWS * BLOCK_ROW;
    l.blockLeft = l.width - MARGIN - l.blockWidth;
    l.blockTop = l.height - MARGIN - l.blockHeight;
    l.areaLeft = l.areaTop = MARGIN;
    l.areaRight = l.width - MARGIN;
    l.areaBottom = l.blockTop - BLOCK_GAP;
    return l;
}

double fitScale(const SheetLayout& l, double w, double h, double reservedTop) {
    return std::min((l.areaRight - l.areaLeft) / w, (l.areaBottom - l.areaTop - reservedTop) / h);
}

}  // namespace

SheetLayout layoutSheet(const Paper& paper, double w, double h, bool framed, double reservedTop) {
    w = std::max(w, 1.0);
    h = std::max(h, 1.0);
    bool landscape = paper.orientation == Orientation::Landscape;
    if (paper.orientation == Orientation::Fit)
        landscape = fitScale(turned(paper, true, framed), w, h, reservedTop) >
                    fitScale(turned(paper, false, framed), w, h, reservedTop);
    SheetLayout l = turned(paper, landscape, framed);
    l.scale = fitScale(l, w, h, reservedTop);
    const double top = l.areaTop + reservedTop;
    l.pictureLeft = l.areaLeft + (l.areaRight - l.areaLeft - w * l.scale) / 2;
    l.pictureTop = top + (l.areaBottom - top - h * l.scale) / 2;
    return l;
}

SheetLayout layoutTextSheet(const Paper& paper, bool framed) {
    SheetLayout l = turned(paper, paper.orientation == Orientation::Landscape, framed);
    l.scale = 1;
    l.pictureLeft = l.areaLeft;
    l.pictureTop = l.areaTop;
    return l;
}

double fittingSize(cairo_t* cr, const std::string& text, double size, bool bold, double width,
                   const char* font) {
    selectExportFont(cr, font, bold, false);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance > width ? size * width / e.x_advance : size;
}

void drawTitleBlockFrame(cairo_t* cr, const SheetLayout& l) {
    if (l.framed) {
        drawFrameLines(cr, l);
        return;
    }
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.75);
    cairo_rectangle(cr, l.blockLeft, l.blockTop, l.blockWidth, l.blockHeight);
    for (int row = 1; row < BLOCK_ROWS; ++row) {
        cairo_move_to(cr, l.blockLeft, l.blockTop + row * BLOCK_ROW);
        cairo_rel_line_to(cr, l.blockWidth, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

std::vector<SheetText> titleBlockTexts(cairo_t* cr, const SheetLayout& l, const TitleBlock& b) {
    if (l.framed) return inscriptionTexts(cr, l, b);
    const double width = l.blockWidth - 2 * BLOCK_PADDING;
    const double x = l.blockLeft + BLOCK_PADDING;
    std::vector<SheetText> texts;
    const struct {
        const std::string& text;
        double size;
        bool bold;
    } rows[BLOCK_ROWS] = {
        {b.networkLine, 9, false}, {b.station, 11, true}, {b.schemeLine, 9, false}};
    for (int row = 0; row < BLOCK_ROWS; ++row) {
        if (rows[row].text.empty()) continue;
        const double size = fittingSize(cr, rows[row].text, rows[row].size, rows[row].bold, width);
        const double base = l.blockTop + row * BLOCK_ROW + BLOCK_ROW / 2 + size * 0.36;
        texts.push_back({x, base, size, rows[row].bold, rows[row].text});
    }
    return texts;
}

void showSheetTexts(cairo_t* cr, const std::vector<SheetText>& texts) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const SheetText& t : texts) {
        selectExportFont(cr, t.font ? t.font : SHEET_FONT, t.bold, t.oblique);
        cairo_set_font_size(cr, t.size);
        if (t.narrowing == 1) {
            cairo_move_to(cr, t.x, t.y);
            cairo_show_text(cr, t.text.c_str());
            continue;
        }
        cairo_save(cr);
        cairo_translate(cr, t.x, t.y);
        cairo_scale(cr, t.narrowing, 1);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, t.text.c_str());
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

namespace {

// The local time the file was last changed.
bool modifiedLocally(const std::string& path, LocalTime& local) {
    const std::time_t t = fileTime(path);
    return t != 0 && localTimeOf(t, local);
}

}  // namespace

std::time_t fileTime(const std::string& path) {
    // The path is UTF-8, which the standard library gives each system in its
    // own encoding (UTF-16 on Windows).
    std::error_code failed;
    const auto when = std::filesystem::last_write_time(
        std::filesystem::path(std::u8string(path.begin(), path.end())), failed);
    if (failed) return 0;
    return std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(when)));
}

std::string fileDate(const std::string& path) {
    LocalTime local;
    if (!modifiedLocally(path, local)) return "";
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local.clock);
    return text;
}

std::string fileDateIso(const std::string& path) {
    LocalTime local;
    if (!modifiedLocally(path, local)) return "";
    char text[32], zone[16];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local.clock);
    const long minutes = local.minutesAheadOfUtc;
    const long shown = minutes < 0 ? -minutes : minutes;
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', shown / 60 % 100,
                  shown % 60);
    return text + std::string(zone);
}

std::string pdfDate(const std::string& iso) {
    if (iso.size() < 19) return "";
    std::string out = "D:";
    for (size_t i = 0; i < 19; ++i)
        if (std::isdigit(static_cast<unsigned char>(iso[i]))) out += iso[i];
    if (iso.size() >= 25 && (iso[19] == '+' || iso[19] == '-'))
        out += iso.substr(19, 3) + "'" + iso.substr(23, 2) + "'";
    else
        out += "Z";
    return out;
}

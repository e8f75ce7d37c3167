// The vector pictures.
//
// The scene is the raster picture's: the same coordinates (those of the
// editor's view of column 1 and row 1), the same order (lines, buses,
// symbols, labels), the same symbol programs traced through the same shape
// tables, widths and colours. A pixel of the raster is the unit square from
// (x, y) to (x + 1, y + 1), so strokes run through pixel centres, a stroke's
// ends reach half a pixel beyond its end pixels' centres as the raster's end
// pixels do, and filled bars and discs cover the pixels that the raster fills.
//
// Labels are text, not outlines, so that they can be searched and copied.
// Cairo's PDF surface keeps shown text as text. Its SVG surface turns glyphs
// into outlines, so in an SVG the labels are written as <text> elements
// after Cairo's drawing, which is where the redraw puts them too.
//
// The symbol programs are traced with their grid point moved to the second
// row and column, where every row they compute is positive, and the painter
// moves them back: the programs take 16-bit positions, and the vector
// pictures are not bound by the raster's size.
#include "export/vector_export.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "editor/symbols.h"
#include "editor/view_geometry.h"
#include "export/cairo_output.h"
#include "export/data_folder.h"
#include "export/drawing_names.h"
#include "export/export_fonts.h"
#include "export/export_palette.h"
#include "export/export_text.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme.h"

namespace {

constexpr const char* LABEL_FONT = "DejaVu Sans Mono";
constexpr const char* SVG_LABEL_FONTS = "DejaVu Sans Mono, monospace";
// The screen font's glyphs are 8 pixels wide and stand 7 high on the line's
// base, a pixel above the bottom of their 8-pixel cell.
constexpr double GLYPH_WIDTH_PX = 8.0;
constexpr double LABEL_FONT_PX = 9.5;
constexpr double LEGEND_FONT_PX = 9.5;
// A sheet's legend stands above the picture in points, this many to the
// legend's pixel.
constexpr double SHEET_LEGEND_UNIT = 0.75;
constexpr double PDF_POINTS_PER_PIXEL = 0.75;  // 96 pixels to the inch

// Consecutive shapes of the same colour that are all stroked at the same
// width, or all filled with the same winding, are painted as one path. The
// colours are opaque, so the picture is the same, and a PDF or SVG holds a
// few hundred paint operations in place of many thousands.
class Batch {
  public:
    explicit Batch(cairo_t* cr) : cr_(cr) {}
    cairo_t* cr() const { return cr_; }
    void colour(uint32_t rgb) {
        if (kind_ != Kind::None && rgb != pendingColour_) flush();
        colour_ = rgb;
    }
    // Before a shape's path: what will paint it. A dashed stroke's dashes
    // are `on` long with `off` between them; 0 is solid.
    void stroke(double width, double on = 0, double off = 0) {
        if (kind_ != Kind::None && (on != on_ || off != off_)) flush();
        on_ = on;
        off_ = off;
        begin(Kind::Stroke, width);
    }
    void fillClockwise() { begin(Kind::FillClockwise, 0); }
    void fillCounterclockwise() { begin(Kind::FillCounterclockwise, 0); }
    void flush() {
        if (kind_ == Kind::None) return;
        const uint32_t rgb = pendingColour_;
        cairo_set_source_rgb(cr_, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                             (rgb & 255) / 255.0);
        if (kind_ == Kind::Stroke) {
            cairo_set_line_width(cr_, width_);
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
            const double dashes[] = {on_, off_};
            cairo_set_dash(cr_, dashes, on_ > 0 ? 2 : 0, 0);
            cairo_stroke(cr_);
            cairo_set_dash(cr_, nullptr, 0, 0);
        } else {
            cairo_fill(cr_);
        }
        kind_ = Kind::None;
    }

  private:
    enum class Kind { None, Stroke, FillClockwise, FillCounterclockwise };
    void begin(Kind kind, double width) {
        if (kind_ != Kind::None && (kind != kind_ || width != width_ || colour_ != pendingColour_))
            flush();
        if (kind_ == Kind::None) {
            kind_ = kind;
            width_ = width;
            pendingColour_ = colour_;
        }
    }
    cairo_t* cr_;
    Kind kind_ = Kind::None;
    double width_ = 0;
    double on_ = 0, off_ = 0;
    uint32_t colour_ = 0, pendingColour_ = 0;
};

// A bold stroke is two pixels wider and a bold fill a pixel larger each
// way, as the raster grows the shape by a pixel; a dashed shape is its
// outline in dashes.
struct Painter {
    Batch* batch;
    const uint32_t* palette;
    double aspect;
    int32_t shiftX, shiftY;  // added to every traced position
    Stroke stroke = Stroke::PLAIN;
    double on = 0, off = 0;  // the dashes of a dashed one
};

void setColour(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                         (rgb & 255) / 255.0);
}

// A straight stroke between the centres of two pixels, its ends reaching
// half a pixel beyond them; a stroke of one pixel is that pixel's square.
void strokeSegment(Batch& batch, double x1, double y1, double x2, double y2, double width,
                   double on = 0, double off = 0) {
    cairo_t* cr = batch.cr();
    x1 += 0.5;
    y1 += 0.5;
    x2 += 0.5;
    y2 += 0.5;
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (length == 0) {
        batch.fillClockwise();
        cairo_rectangle(cr, x1 - width / 2, y1 - width / 2, width, width);
        return;
    }
    const double ex = (x2 - x1) / length * 0.5, ey = (y2 - y1) / length * 0.5;
    batch.stroke(width, on, off);
    cairo_move_to(cr, x1 - ex, y1 - ey);
    cairo_line_to(cr, x2 + ex, y2 + ey);
}

// An ellipse around a pixel's centre, or its arc counterclockwise on the
// screen from `start` to `end` degrees, 0 pointing right.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double start,
                 double end) {
    cairo_save(cr);
    cairo_translate(cr, cx + 0.5, cy + 0.5);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    // Screen rows grow downwards, so counterclockwise is Cairo's negative way.
    cairo_arc_negative(cr, 0, 0, 1, -start * std::numbers::pi / 180, -end * std::numbers::pi / 180);
    cairo_restore(cr);
}

double strokeWidth(const Painter& p, double width) {
    return p.stroke == Stroke::BOLD ? width + 2 : width;
}
double dashOn(const Painter& p) {
    return p.stroke == Stroke::DASHED ? p.on : 0;
}

void strokeEllipse(const Painter& p, int x, int y, int radius, double start, double end) {
    const int yRadius = int(radius * p.aspect);  // the layer's round shapes
    if (yRadius == 0) {
        strokeSegment(*p.batch, x - radius, y, x + radius, y, strokeWidth(p, 1), dashOn(p), p.off);
        return;
    }
    p.batch->stroke(strokeWidth(p, 1), dashOn(p), p.off);
    ellipsePath(p.batch->cr(), x, y, radius, yRadius, start, end);
}

void useColourVector(void* c, int colour) {
    const Painter& p = *static_cast<Painter*>(c);
    p.batch->colour(p.palette[colour & 15]);
}
void rectangleVector(void* c, int l, int t, int r, int b) {
    const Painter& p = *static_cast<Painter*>(c);
    p.batch->stroke(strokeWidth(p, 1), dashOn(p), p.off);
    cairo_rectangle(p.batch->cr(), l + p.shiftX + 0.5, t + p.shiftY + 0.5, r - l, b - t);
}
void barVector(void* c, int l, int t, int r, int b) {
    const Painter& p = *static_cast<Painter*>(c);
    if (p.stroke == Stroke::DASHED) {
        rectangleVector(c, l, t, r, b);
        return;
    }
    const int grow = p.stroke == Stroke::BOLD ? 1 : 0;
    p.batch->fillClockwise();
    cairo_rectangle(p.batch->cr(), l + p.shiftX - grow, t + p.shiftY - grow, r - l + 1 + 2 * grow,
                    b - t + 1 + 2 * grow);
}
void lineVector(void* c, int x1, int y1, int x2, int y2) {
    const Painter& p = *static_cast<Painter*>(c);
    strokeSegment(*p.batch, x1 + p.shiftX, y1 + p.shiftY, x2 + p.shiftX, y2 + p.shiftY,
                  strokeWidth(p, 1), dashOn(p), p.off);
}
void discVector(void* c, int x, int y, int rx, int ry) {
    const Painter& p = *static_cast<Painter*>(c);
    if (p.stroke == Stroke::DASHED) {
        p.batch->stroke(1, p.on, p.off);
        ellipsePath(p.batch->cr(), x + p.shiftX, y + p.shiftY, rx, ry, 0, 360);
        return;
    }
    // The raster fills the pixels whose centres lie within the ellipse grown
    // by half a pixel; its outline is in the same colour.
    const double grow = p.stroke == Stroke::BOLD ? 1.5 : 0.5;
    p.batch->fillCounterclockwise();
    ellipsePath(p.batch->cr(), x + p.shiftX, y + p.shiftY, rx + grow, ry + grow, 0, 360);
}
void circleVector(void* c, int x, int y, int r) {
    const Painter& p = *static_cast<Painter*>(c);
    strokeEllipse(p, x + p.shiftX, y + p.shiftY, r, 0, 360);
}
void arcVector(void* c, int x, int y, int a, int b, int r) {
    const Painter& p = *static_cast<Painter*>(c);
    strokeEllipse(p, x + p.shiftX, y + p.shiftY, r, a, b);
}

constexpr SymbolPainter VECTOR_PAINTER{useColourVector, barVector,    rectangleVector, lineVector,
                                       discVector,      circleVector, arcVector};

void drawLinesOfKind(Batch& batch, const PictureGeometry& g, const uint32_t* palette,
                     uint8_t kind) {
    const double width = kind == LINE_KIND_LINE ? 1 : 3;
    forEachLine(g.marks, [&](const SchemeLine& l, Stroke stroke) {
        if (l.kind != kind) return;
        const PixelPoint a = gridToPixel(l.column1, l.row1);
        const PixelPoint b = gridToPixel(l.column2, l.row2);
        batch.colour(palette[l.colour & 15]);
        strokeSegment(batch, a.x, a.y, b.x, b.y, stroke == Stroke::BOLD ? width + 2 : width,
                      stroke == Stroke::DASHED ? dashOnPx(g.scale) : 0, dashOffPx(g.scale));
    });
}

void drawSymbols(Batch& batch, const PictureGeometry& g, const uint32_t* palette) {
    const int16_t localX = int16_t(g.cellWidth + g.halfCellWidth);
    const int16_t localY = int16_t(g.cellHeight + g.halfCellHeight);
    Painter painter{&batch, palette, g.aspect, 0, 0};
    painter.on = dashOnPx(g.scale);
    painter.off = dashOffPx(g.scale);
    forEachElement(g.marks, [&](const SchemeElement& e, Stroke stroke) {
        const PixelPoint p = gridToPixel(e.column, e.row);
        painter.shiftX = p.x - localX;
        painter.shiftY = p.y - localY;
        painter.stroke = stroke;
        traceElementSymbol(e.type, e.orientation, localX, localY, g.scale, 0, e.colour, g.aspect,
                           VECTOR_PAINTER, &painter);
    });
}

// Where a label's text begins, on the base line, in the raster's
// justification: horizontal text stands on its anchor's row and begins at
// its column; vertical text reads upwards from the anchor's row, with its
// base line on the anchor's column.
struct LabelPlace {
    double x, y;
    bool vertical;
    std::string text;  // UTF-8
    size_t glyphs;     // as the screen font draws it
    uint32_t rgb;
    Stroke stroke;
};

std::vector<LabelPlace> labelPlaces(const PictureGeometry& g, const uint32_t* palette) {
    std::vector<LabelPlace> places;
    forEachLabel(g.marks, [&](const SchemeLabel& l, Stroke stroke) {
        const std::string text = labelText(l.text);
        if (text.empty()) return;
        const PixelPoint p = gridToPixel(l.column, l.row);
        const bool vertical = l.direction != 0;
        places.push_back({double(p.x), double(vertical ? p.y + 1 : p.y), vertical,
                          shownTextUtf8(text), text.size(), palette[l.colour & 15], stroke});
    });
    return places;
}

// A removed label is struck through, in dashes, along the middle of its
// glyphs' cells.
void strikeRemovedLabels(Batch& batch, const PictureGeometry& g,
                         const std::vector<LabelPlace>& places) {
    for (const LabelPlace& place : places) {
        if (place.stroke != Stroke::DASHED) continue;
        const double length = double(place.glyphs) * GLYPH_WIDTH_PX - 1;
        batch.colour(place.rgb);
        if (place.vertical)
            strokeSegment(batch, place.x - 4, place.y - 1, place.x - 4, place.y - 1 - length, 1,
                          dashOnPx(g.scale), dashOffPx(g.scale));
        else
            strokeSegment(batch, place.x, place.y - 4, place.x + length, place.y - 4, 1,
                          dashOnPx(g.scale), dashOffPx(g.scale));
    }
}

void drawLabelsAsText(cairo_t* cr, const PictureGeometry& g, const uint32_t* palette) {
    for (const bool bold : {false, true}) {
        selectExportFont(cr, LABEL_FONT, bold, false);
        cairo_set_font_size(cr, 1);
        cairo_text_extents_t unit;
        cairo_text_extents(cr, "M", &unit);
        cairo_matrix_t font;
        cairo_matrix_init_scale(&font, GLYPH_WIDTH_PX / (unit.x_advance > 0 ? unit.x_advance : 0.6),
                                LABEL_FONT_PX);
        cairo_set_font_matrix(cr, &font);
        for (const LabelPlace& place : labelPlaces(g, palette)) {
            if ((place.stroke == Stroke::BOLD) != bold) continue;
            setColour(cr, place.rgb);
            cairo_save(cr);
            cairo_translate(cr, place.x, place.y);
            if (place.vertical) cairo_rotate(cr, -std::numbers::pi / 2);
            cairo_move_to(cr, 0, 0);
            cairo_show_text(cr, place.text.c_str());
            cairo_restore(cr);
        }
    }
}

// The legend from (left, top), `unit` points (or pixels) to a picture
// pixel: its sample strokes drawn, its texts returned, as the raster lays
// them out; a line longer than `room` is set smaller to fit it.
std::vector<SheetText> legendTexts(cairo_t* cr, const PictureGeometry& g, double left, double top,
                                   double unit, double room) {
    const SchemeMarks& m = *g.marks;
    const double size = LEGEND_FONT_PX * unit;
    const double pad = LEGEND_PAD_PX * unit, lineHeight = LEGEND_LINE_PX * unit;
    auto base = [&](int row) { return top + pad + (row + 1) * lineHeight - 3 * unit; };
    auto width = [&](const std::string& text) {
        selectExportFont(cr, SHEET_FONT, false, false);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        return e.x_advance;
    };
    std::vector<SheetText> texts;
    const double x = left + pad;
    const double lineRoom = room - 2 * pad;
    texts.push_back({x, base(0), fittingSize(cr, m.since, size, false, lineRoom), false, m.since});
    const double middle = base(1) - 4 * unit;  // the middle of the glyphs
    const std::string boldWords = reinterpret_cast<const char*>(LEGEND_BOLD_WORDS);
    const std::string dashedWords = reinterpret_cast<const char*>(LEGEND_DASHED_WORDS);
    const double sample = LEGEND_SAMPLE_PX * unit, gap = GLYPH_WIDTH_PX * unit;
    const double dashedAt = x + sample + gap + width(boldWords) + 2 * gap;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 3 * unit);
    cairo_move_to(cr, x, middle);
    cairo_line_to(cr, x + sample, middle);
    cairo_stroke(cr);
    const double dashes[] = {dashOnPx(g.scale) * unit, dashOffPx(g.scale) * unit};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, unit);
    cairo_move_to(cr, dashedAt, middle);
    cairo_line_to(cr, dashedAt + sample, middle);
    cairo_stroke(cr);
    cairo_restore(cr);
    texts.push_back({x + sample + gap, base(1), size, false, boldWords});
    texts.push_back({dashedAt + sample + gap, base(1), size, false, dashedWords});
    texts.push_back(
        {x, base(2), fittingSize(cr, m.summary, size, false, lineRoom), false, m.summary});
    return texts;
}

// The scene in picture coordinates; a marked picture's legend, where its
// band lies in the picture, goes to `legend` (or is shown, with the labels,
// where they are Cairo's text).
void drawScene(cairo_t* cr, const PictureGeometry& g, const uint32_t* palette,
               bool labelsAsCairoText, std::vector<SheetText>* legend = nullptr) {
    cairo_translate(cr, -g.originX, -g.originY);
    cairo_rectangle(cr, g.originX, g.originY, g.widthPx, g.heightPx);
    cairo_clip(cr);
    setColour(cr, palette[0]);
    cairo_paint(cr);
    Batch batch(cr);
    drawLinesOfKind(batch, g, palette, LINE_KIND_LINE);
    drawLinesOfKind(batch, g, palette, LINE_KIND_BUS);
    drawSymbols(batch, g, palette);
    if (g.labels && g.marks != nullptr) strikeRemovedLabels(batch, g, labelPlaces(g, palette));
    batch.flush();
    if (g.labels && labelsAsCairoText) drawLabelsAsText(cr, g, palette);
    if (g.marks == nullptr || g.legendHeight == 0) return;
    const std::vector<SheetText> texts = legendTexts(cr, g, g.originX, g.legendTop, 1, g.widthPx);
    if (labelsAsCairoText) showSheetTexts(cr, texts);
    if (legend != nullptr) *legend = texts;
}

std::string svgColour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb & 0xFFFFFF));
    return text;
}

// The labels as SVG text, each stretched to the raster's 8 pixels a glyph.
std::string svgLabels(const PictureGeometry& g, const uint32_t* palette) {
    char size[16];
    std::snprintf(size, sizeof size, "%g", LABEL_FONT_PX);
    std::string out = std::string("<g id=\"labels\" font-family=\"") + SVG_LABEL_FONTS +
                      "\" font-size=\"" + size + "\" xml:space=\"preserve\"";
    if (g.originX != 0 || g.originY != 0)
        out += " transform=\"translate(" + std::to_string(-g.originX) + " " +
               std::to_string(-g.originY) + ")\"";
    out += ">\n";
    for (const LabelPlace& place : labelPlaces(g, palette)) {
        char head[160];
        if (place.vertical) {
            std::snprintf(head, sizeof head, "<text transform=\"translate(%g %g) rotate(-90)\"",
                          place.x, place.y);
        } else {
            std::snprintf(head, sizeof head, "<text x=\"%g\" y=\"%g\"", place.x, place.y);
        }
        out += head;
        out += " lengthAdjust=\"spacingAndGlyphs\" textLength=\"" +
               std::to_string(int(place.glyphs * GLYPH_WIDTH_PX)) + "\" fill=\"" +
               svgColour(place.rgb) + "\"" +
               (place.stroke == Stroke::BOLD ? " font-weight=\"bold\"" : "") + ">" +
               xmlEscaped(place.text) + "</text>\n";
    }
    return out + "</g>\n";
}

// The room a sheet keeps above the picture for a marked picture's legend.
double legendReserve(const PictureGeometry& g) {
    return g.marks != nullptr && g.legendHeight == 0 ? LEGEND_HEIGHT_PX * SHEET_LEGEND_UNIT : 0;
}

// The picture on a sheet: the sheet white, the picture's own background in
// its place, scaled and centred, and the title block's frame; a marked
// picture's legend above it, whose texts go to `legend`.
void drawOnSheet(cairo_t* cr, const PictureGeometry& g, const uint32_t* palette,
                 const SheetLayout& l, bool labelsAsCairoText,
                 std::vector<SheetText>* legend = nullptr) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, l.pictureLeft, l.pictureTop);
    cairo_scale(cr, l.scale, l.scale);
    drawScene(cr, g, palette, labelsAsCairoText);
    cairo_restore(cr);
    drawTitleBlockFrame(cr, l);
    if (legendReserve(g) == 0) return;
    const std::vector<SheetText> texts =
        legendTexts(cr, g, l.areaLeft, l.areaTop, SHEET_LEGEND_UNIT, l.areaRight - l.areaLeft);
    if (labelsAsCairoText) showSheetTexts(cr, texts);
    if (legend != nullptr) *legend = texts;
}

std::string svgNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string svgSheetTexts(const std::vector<SheetText>& texts, const char* id = "title-block",
                          const std::string& transform = "") {
    std::string out = std::string("<g id=\"") + id + "\" font-family=\"" + SHEET_FONT +
                      "\" fill=\"#000000\" xml:space=\"preserve\"" +
                      (transform.empty() ? "" : " transform=\"" + transform + "\"") + ">\n";
    for (const SheetText& t : texts)
        out +=
            "<text x=\"" + svgNumber(t.x) + "\" y=\"" + svgNumber(t.y) + "\"" +
            (t.narrowing != 1 ? " transform=\"translate(" + svgNumber(t.x) + " " + svgNumber(t.y) +
                                    ") scale(" + svgNumber(t.narrowing) + " 1) translate(" +
                                    svgNumber(-t.x) + " " + svgNumber(-t.y) + ")\""
                              : std::string()) +
            " font-size=\"" + svgNumber(t.size) + "\"" + (t.bold ? " font-weight=\"bold\"" : "") +
            (t.font ? std::string(" font-family=\"") + t.font + "\"" : std::string()) +
            (t.oblique ? " font-style=\"oblique\"" : "") + ">" + xmlEscaped(t.text) + "</text>\n";
    return out + "</g>\n";
}

}  // namespace

int16_t renderSvg(const PictureGeometry& g, ExportPalette palette, std::string& out,
                  std::string& error, const Paper* paper, const TitleBlock* block, bool framed) {
    out.clear();
    std::string drawing;
    std::string labelTransform;
    std::string furniture;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<SheetText> legend;
    if (paper == nullptr) {
        surface =
            cairo_svg_surface_create_for_stream(appendToString, &drawing, g.widthPx, g.heightPx);
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
        cr = cairo_create(surface);
        drawScene(cr, g, paletteOf(palette), false, &legend);
        if (!legend.empty())
            furniture = svgSheetTexts(
                legend, "legend",
                "translate(" + std::to_string(-g.originX) + " " + std::to_string(-g.originY) + ")");
    } else {
        const SheetLayout l = layoutSheet(*paper, g.widthPx, g.heightPx, framed, legendReserve(g));
        surface = cairo_svg_surface_create_for_stream(appendToString, &drawing, l.width, l.height);
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
        cr = cairo_create(surface);
        drawOnSheet(cr, g, paletteOf(palette), l, false, &legend);
        labelTransform = "translate(" + svgNumber(l.pictureLeft) + " " + svgNumber(l.pictureTop) +
                         ") scale(" + svgNumber(l.scale) + ")";
        if (!legend.empty()) furniture = svgSheetTexts(legend, "legend");
        if (block != nullptr) furniture += svgSheetTexts(titleBlockTexts(cr, l, *block));
    }
    if (!finishCairoOutput(surface, cr, error)) return 0;
    const size_t end = drawing.rfind("</svg>");
    if (end == std::string::npos) {
        error = u8s(u8"рисунок не получился: у SVG нет конца");
        return 0;
    }
    out = drawing.substr(0, end);
    if (g.labels) {
        if (!labelTransform.empty()) out += "<g transform=\"" + labelTransform + "\">\n";
        out += svgLabels(g, paletteOf(palette));
        if (!labelTransform.empty()) out += "</g>\n";
    }
    out += furniture;
    out += drawing.substr(end);
    if (paper != nullptr) releaseFontCaches();
    return 1;
}

void drawSchemeSheet(cairo_t* cr, const PictureGeometry& g, ExportPalette palette,
                     const SheetLayout& l, const TitleBlock& block) {
    drawOnSheet(cr, g, paletteOf(palette), l, true);
    showSheetTexts(cr, titleBlockTexts(cr, l, block));
}

void setDocumentInfo(cairo_surface_t* surface, const DocumentInfo& info) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, DOCUMENT_CREATOR);
    if (!info.title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
    if (!info.subject.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, info.subject.c_str());
    if (!info.author.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, info.author.c_str());
    if (!info.dateIso.empty()) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                       info.dateIso.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, info.dateIso.c_str());
    }
}

int16_t renderPdf(const PictureGeometry& g, ExportPalette palette, std::string& out,
                  std::string& error, const Paper* paper, const TitleBlock* block, bool framed,
                  const DocumentInfo* info) {
    out.clear();
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    if (paper == nullptr) {
        surface = cairo_pdf_surface_create_for_stream(appendToString, &out,
                                                      g.widthPx * PDF_POINTS_PER_PIXEL,
                                                      g.heightPx * PDF_POINTS_PER_PIXEL);
        setDocumentInfo(surface, info ? *info : DocumentInfo{});
        cr = cairo_create(surface);
        cairo_scale(cr, PDF_POINTS_PER_PIXEL, PDF_POINTS_PER_PIXEL);
        drawScene(cr, g, paletteOf(palette), true);
    } else {
        const SheetLayout l = layoutSheet(*paper, g.widthPx, g.heightPx, framed, legendReserve(g));
        surface = cairo_pdf_surface_create_for_stream(appendToString, &out, l.width, l.height);
        setDocumentInfo(surface, info ? *info : DocumentInfo{});
        cr = cairo_create(surface);
        if (block != nullptr) {
            drawSchemeSheet(cr, g, palette, l, *block);
        } else {
            drawOnSheet(cr, g, paletteOf(palette), l, true);
        }
    }
    const int16_t result = finishCairoOutput(surface, cr, error);
    releaseFontCaches();
    if (result == 0) out.clear();
    return result;
}

int16_t renderVectorPicture(const ExportOptions& options, const PictureGeometry& geometry,
                            std::string& out, std::string& error) {
    if (!useExportFonts(error)) return 0;
    const bool sheet = options.paper.name != nullptr;
    const bool framed = sheet && options.frame;
    const std::string folder = folderOfPath(options.schemePath);
    TitleBlock block = titleBlockOf(options.schemePath);
    const DrawingNames names = drawingNamesOfFolder(folder);
    if (framed) addInscription(block, names, options.schemePath, 1, 1);
    const Paper* paper = sheet ? &options.paper : nullptr;
    if (options.format == ExportFormat::Svg)
        return renderSvg(geometry, options.palette, out, error, paper, sheet ? &block : nullptr,
                         framed);
    const DocumentInfo info = schemeDocumentInfo(block, names, options.schemePath);
    return renderPdf(geometry, options.palette, out, error, paper, sheet ? &block : nullptr, framed,
                     &info);
}

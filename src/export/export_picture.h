#pragma once
// The picture of a whole scheme: its geometry, and its raster drawn by the
// editor's rules on the graphics layer's frame buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "scheme/scheme.h"
#include "scheme/scheme_diff.h"

// How a record of a marked picture is stroked: as it is, bold (what only
// the scheme has, or has changed), or dashed (what only the older state had,
// drawn as it stood there).
enum class Stroke : uint8_t { PLAIN, BOLD, DASHED };

// A picture marked with the changes since an older state of the scheme: the
// older tables, their differences against the scheme in memory, and the
// legend's lines (UTF-8): since when, and what changed.
struct SchemeMarks {
    const Scheme* then = nullptr;
    SchemeDiff diff;
    std::string since, summary;
};

// The picture covers the grid from column 1 and row 1 to the largest used
// column and row and one cell beyond, in the editor's cells at the scale and
// on the adapter asked for, and wherever a line, a symbol or a label's text
// reaches beyond that, it is widened to take in the whole drawing and a
// margin. Positions in the picture are those of the editor's view of column
// 1 and row 1 (the top-left pixel of its scheme area is (0, 0)), so a grid
// point lies where gridToPixel puts it in that view; the picture's own
// top-left pixel is at (originX, originY), which is (0, 0) unless something
// reaches above or left of the first cell.
struct PictureGeometry {
    double aspect;
    int16_t scale;
    int16_t cellWidth, cellHeight;
    int16_t halfCellWidth, halfCellHeight;
    int32_t originX, originY;
    int32_t widthPx, heightPx;
    bool labels;
    // A marked picture: its marks, and where its legend's band lies in the
    // picture's coordinates (a height of 0: on the sheet, not in the picture).
    const SchemeMarks* marks = nullptr;
    int32_t legendTop = 0, legendHeight = 0;
};

// The legend's band: its height and the rows of its three lines, in
// pixels of the picture (points on a sheet are these times the sheet's unit).
constexpr int LEGEND_PAD_PX = 6;
constexpr int LEGEND_LINE_PX = 14;
constexpr int LEGEND_HEIGHT_PX = 2 * LEGEND_PAD_PX + 3 * LEGEND_LINE_PX;
// The legend's sample strokes, and the words after them.
constexpr int LEGEND_SAMPLE_PX = 24;
constexpr const char8_t* LEGEND_BOLD_WORDS = u8"добавлено или изменено";
constexpr const char8_t* LEGEND_DASHED_WORDS = u8"убрано, как было";

// The dashes of what a marked picture shows removed: on and off, in pixels.
inline int dashOnPx(int scale) {
    return 2 * scale + 1;
}
inline int dashOffPx(int scale) {
    return scale + 1;
}

// The records a picture draws, layer by layer, each with its stroke: the
// older state's records that the scheme in memory lacks or has changed
// (dashed), then the scheme's own (bold where new or changed). A label
// changed in place is drawn only as it is now: two texts on one anchor
// would hide each other.
// One table of each state; `keepChanged`: whether the older state's records
// changed in place are drawn too.
template <typename Record, typename F>
void forEachMarked(const SchemeMarks* m, const Record* thenRecords, int thenCount,
                   const std::vector<DiffMark>* thenMarks, bool keepChanged,
                   const Record* nowRecords, int nowCount, const std::vector<DiffMark>* nowMarks,
                   F&& f) {
    if (m != nullptr)
        for (int i = 0; i < thenCount; ++i) {
            const DiffMark mark = (*thenMarks)[size_t(i)];
            if (mark == DiffMark::ONLY || (keepChanged && mark == DiffMark::CHANGED))
                f(thenRecords[i], Stroke::DASHED);
        }
    for (int i = 0; i < nowCount; ++i)
        f(nowRecords[i],
          m == nullptr || (*nowMarks)[size_t(i)] == DiffMark::SAME ? Stroke::PLAIN : Stroke::BOLD);
}
template <typename F>
void forEachLine(const SchemeMarks* m, F&& f) {
    forEachMarked(m, m ? m->then->lines : nullptr, m ? m->then->lineCount : 0,
                  m ? &m->diff.thenLines : nullptr, true, scheme.lines, scheme.lineCount,
                  m ? &m->diff.nowLines : nullptr, f);
}
template <typename F>
void forEachElement(const SchemeMarks* m, F&& f) {
    forEachMarked(m, m ? m->then->elements : nullptr, m ? m->then->elementCount : 0,
                  m ? &m->diff.thenElements : nullptr, true, scheme.elements, scheme.elementCount,
                  m ? &m->diff.nowElements : nullptr, f);
}
template <typename F>
void forEachLabel(const SchemeMarks* m, F&& f) {
    forEachMarked(m, m ? m->then->labels : nullptr, m ? m->then->labelCount : 0,
                  m ? &m->diff.thenLabels : nullptr, false, scheme.labels, scheme.labelCount,
                  m ? &m->diff.nowLabels : nullptr, f);
}

// What a label covers beyond the screen font's 8 x 8 cells: the vector
// pictures' font reaches this far above and below the base line.
constexpr int LABEL_ASCENT_PX = 10;
constexpr int LABEL_DESCENT_PX = 3;
// The blank edge around whatever reaches beyond the grid's cells, in pixels.
constexpr int PICTURE_MARGIN_PX = 8;

// The raster picture is at most this large, a quarter gigabyte of pixels;
// the largest scheme reaches it at scale 8.
constexpr int64_t MAX_PICTURE_PIXELS = int64_t(1) << 28;
// The raster's symbols are placed by 16-bit coordinates.
constexpr int32_t MAX_PICTURE_SIDE = 32767;

// Starts the graphics layer in the adapter's mode and sets the editor's view
// geometry for `scale` and the label switch, as the editor would, then takes
// the picture's size from the scheme in memory, and with `marks` from the
// older state's records as well, and a band below for the legend where
// `legendBand`. 1, or 0 with a message.
int16_t preparePicture(int16_t adapter, int16_t scale, bool labels, PictureGeometry& geometry,
                       std::string& error, const SchemeMarks* marks = nullptr,
                       bool legendBand = false);

// Whether the raster of the picture can be drawn: 1, or 0 with a message
// that gives its size. The vector pictures have no such bound.
int16_t rasterFits(const PictureGeometry& geometry, std::string& error);

// Draws the scheme in memory into `pixels` (widthPx x heightPx palette
// indexes, row by row) tile by tile on the frame buffer; tileWidth and
// tileHeight (0: the screen's) choose the tiles, which never change the
// result. preparePicture has run, and rasterFits allowed the picture.
void drawPicture(const PictureGeometry& geometry, std::vector<uint8_t>& pixels, int tileWidth = 0,
                 int tileHeight = 0);

// The text of a label as the editor draws it: at most 20 characters, since a
// label read from a file need not end within its field.
std::string labelText(const char* field);

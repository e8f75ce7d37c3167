#pragma once
// The picture of a whole scheme: its geometry, and its raster drawn by the
// editor's rules on the graphics layer's frame buffer.
#include <cstdint>
#include <string>
#include <vector>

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
};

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
// the picture's size from the scheme in memory. 1, or 0 with a message.
int16_t preparePicture(int16_t adapter, int16_t scale, bool labels, PictureGeometry& geometry,
                       std::string& error);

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

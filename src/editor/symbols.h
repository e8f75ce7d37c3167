#pragma once
// The 22 element symbols, each in four orientations, drawn from constant
// shape tables with the graphics primitives.
#include <cstdint>

void drawElementSymbol(int16_t type, int16_t orientation, int16_t x, int16_t y, int16_t scale,
                       int16_t fillColour, int16_t lineColour);

// The shape tables, for the tests: the points of a type in an orientation
// (dx, dy pairs in units) and, for types 16, 19 and 21, the arc's angles.
struct SymbolPoint {
    int16_t dx, dy;
};
int symbolPointCount(int type);
SymbolPoint symbolPoint(int type, int orientation, int index);
bool symbolAngles(int type, int orientation, int16_t& start, int16_t& end);

// The primitives a symbol is made of, so that the same symbol can be traced
// onto another surface (the benchmark draws the scheme with another library
// beside ours). Coordinates are pixels of the surface. useColour switches to
// a colour group: solid fill and drawing colour both in that colour.
struct SymbolPainter {
    void (*useColour)(void* context, int colour);
    void (*bar)(void* context, int left, int top, int right, int bottom);
    void (*rectangle)(void* context, int left, int top, int right, int bottom);
    void (*line)(void* context, int x1, int y1, int x2, int y2);
    void (*disc)(void* context, int x, int y, int xRadius, int yRadius);
    void (*circle)(void* context, int x, int y, int radius);
    void (*arc)(void* context, int x, int y, int startAngle, int endAngle, int radius);
};
// Traces a symbol as drawElementSymbol draws it, with `aspect` as the
// vertical unit; draws nothing for a type outside 0 to 21.
void traceElementSymbol(int16_t type, int16_t orientation, int16_t x, int16_t y, int16_t scale,
                        int16_t fillColour, int16_t lineColour, double aspect,
                        const SymbolPainter& painter, void* context);

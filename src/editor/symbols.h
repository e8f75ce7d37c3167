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

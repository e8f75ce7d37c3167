#pragma once
// Drawing the open scheme into the scheme area.
#include <cstdint>

int16_t isVisible(int column, int row);
// The full redraw of the scheme area, ending with the cursor shown.
void redrawScheme();
// One line (kind 1) or bus (any other kind); the caller has made the scheme
// area the viewport. Leaves the line style in force.
void drawLine(int16_t kind, int column1, int row1, int column2, int row2, int16_t colour);
// One label; nothing while labels are hidden. The scheme area is the viewport.
void drawLabel(int16_t direction, const char* text, int column, int row, int16_t colour);

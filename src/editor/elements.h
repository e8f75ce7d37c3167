#pragma once
// The element menu strip, placing and erasing elements.
#include <cstdint>

void drawPaletteCell(int16_t type, int16_t fillColour, int16_t colour);
int16_t choosePaletteElement();
int16_t placeElement();
int16_t eraseElement();
void showElementMenu();
void hideElementMenu();

// These stand in for the editing commands until the commands themselves are
// written: the editor's key loop already dispatches to them, and until then
// they do nothing.
#include "editor/card.h"
#include "editor/elements.h"
#include "editor/lines_labels.h"
#include "editor/screen_params.h"

void drawPaletteCell(int16_t, int16_t, int16_t) {}
int16_t choosePaletteElement() { return 0; }
int16_t placeElement() { return 0; }
int16_t eraseElement() { return 0; }
void showElementMenu() {}
void hideElementMenu() {}

int16_t addLine(int16_t) { return 0; }
int16_t eraseLines(int16_t) { return 0; }
int16_t addLabel() { return 0; }
int16_t eraseLabel() { return 0; }

int16_t openCard() { return 0; }

void screenParameters() {}

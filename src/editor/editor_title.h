#pragma once
// What the window title tells while the editor is open, beside the screen:
// the substation, the cursor's grid point, the scale and the drawing colour,
// and while an element is being chosen, the name of the chosen symbol.
#include <cstdint>
#include <string>

// The Russian names, in UTF-8, of the 16 colours and the 22 element symbols;
// "" outside their range.
const char* colourName(int colour);
const char* elementName(int type);

// The titles for the editor's current state.
std::string editorTitleText();
std::string paletteTitleText();

// A note after the substation's name (UTF-8), e.g. that the scheme is only
// shown; empty for none.
void setEditorTitleNote(const char* utf8);

// Forgets the title last shown, at every opening of a scheme.
void startEditorTitle();
// Shows the title for the current state; the window is asked only when the
// text differs from the one it shows.
void updateEditorTitle();
void updatePaletteTitle();

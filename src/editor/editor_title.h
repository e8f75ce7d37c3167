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

// Every window title of the program: what is shown, then the program's
// name, "what — Схема электрических цепей"; the parts of what is shown are
// joined by ", ", the most important first. Only the program's name when
// nothing is shown.
std::string windowTitle(const std::string& what);
std::string joinTitleParts(const std::string& first, const std::string& second);

// Whether the scheme open in the editor is only shown (another copy writes
// it), or edited without a lock file: the title says so.
void setEditorViewOnly(bool viewOnly);
void setEditorUnlocked(bool unlocked);
// What the title says of following the scheme another copy writes (UTF-8:
// when its last save came in, why what is shown may be older); "" for none.
void setEditorFollowNote(const std::string& utf8);

// The titles for the editor's current state.
std::string editorTitleText();
std::string paletteTitleText();

// Forgets the title last shown, at every opening of a scheme.
void startEditorTitle();
// Shows the title for the current state; the window is asked only when the
// text differs from the one it shows.
void updateEditorTitle();
void updatePaletteTitle();
// The palette's title naming the symbol under the pointer.
std::string paletteHoverTitleText(int16_t type);
void showPaletteHoverTitle(int16_t type);

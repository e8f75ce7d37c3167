#pragma once
// The scheme editor's entry and key loop.
#include <cstdint>

// Opens the scheme of a substation, lets the user edit it until Esc, writes
// it back and returns in text mode. 1 when the scheme was written.
int16_t editScheme(const char* stationName, const char* schemeFileName);

// Set once a scheme could not be written during this run.
extern bool schemeSaveFailed;

// Set while another copy of the program has the register: every scheme is
// then only shown and never written, as the register is.
extern bool schemesViewOnly;
// What the editor says when it opens a scheme while schemesViewOnly is set;
// nullptr for the note that another copy has the data.
extern const char* schemesViewOnlyNote;
// Set while the user works on a folder that takes no lock file, having said
// so for the register: schemes are then edited without one too, with the
// warning.
extern bool schemesWithoutLockFiles;

// Prepares the graphics state so that the next menu, prompt or window opens
// centred on the screen.
void centreForPopup();

// The main help text of the editor.
extern const char* const EDITOR_HELP_TEXT;

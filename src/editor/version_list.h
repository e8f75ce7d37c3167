#pragma once
// The editor's list of the scheme's changes (F7): date, time, who and what,
// newest first. Enter shows the version a change made beside today's
// tables; from there it can be brought back, as one change of the editor
// that undo takes back and Esc saves as any other.
#include <cstdint>

// The scheme file the editor has open, at every opening; whether its
// history holds any change (the window title then names the key).
void openSchemeVersions(const char* schemeFileName);
bool schemeHasVersions();

// F7: the list, and what the user does from it.
void schemeVersionsCommand();

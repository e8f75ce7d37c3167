#pragma once
// The key help line at the foot of a screen: key names in the highlight
// colour, each followed by what the key does, written with "~" marks around
// the names ("~CR~схема  ~Esc~выход"). The same text tells the mouse which
// key a click on the line stands for.
#include <vector>

#include "platform/backend.h"
#include "platform/key_codes.h"

// The key that the visible character at `position` (from 0, the "~" marks
// taking no room) of a marked help text belongs to: a key's name, or the
// words after a name that stands for one key alone ("Ins добавить"). 0 for
// the gaps between the entries, for text that names no key ("Рисование
// линии:") and for the words after names of several keys ("↑↓ строка").
KeyCode helpKeyAt(const char* marked, int position);

// Draws the help text on the bottom row of the text screen, centred.
void drawHelpLine(const char* text);

// A click on the bottom row of the text screen, while a help line drawn by
// drawHelpLine is shown there: true, with the key of the entry clicked put
// into `keys` (none for a click between the entries). False for any other
// mouse action, which the screen then turns into keys itself.
bool helpLineMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys);

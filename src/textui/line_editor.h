#pragma once
// The one-line text editor of the text screen and the prompts built on it.
#include <cstdint>

// Edits the zero-terminated buffer (room for at least width + 1 characters)
// in a field of `width` columns whose left end is at the cursor. `allowed`
// lists the characters that may be typed; an empty set allows every one.
// The first key, when it is an allowed character, replaces the whole old
// text; typed characters are always inserted. Returns 1 on Enter, 0 on Esc
// (the buffer then holds its old text again). The cursor ends at the
// field's left end, hidden.
int16_t editLine(char* buffer, const char* allowed, int16_t width);

// The editor in a framed popup with the title, placed at the cursor by the
// popup placement. Returns what editLine returned, 0 without editing when
// the popup can't be opened.
int16_t promptText(const char* title, char* buffer, const char* allowed, int16_t width);

// Prompts that ask until the entry is valid or the user gives up with Esc.
// They return 1 and store a valid entry, 0 on Esc with the value unchanged.
// An integer within low..high, bounds included.
int16_t promptInteger(const char* title, int16_t& value, int16_t low, int16_t high);
// A real number within low..high, bounds included.
int16_t promptReal(const char* title, double& value, double low, double high);
// A date "DD-MM-YYYY" (see calendar.h); `date` has room for 13 characters.
int16_t promptDate(const char* title, char* date);
// A time "HH:MM:SS" (see calendar.h); `time` has room for 9 characters.
int16_t promptTime(const char* title, char* time);

// A popup list of the "\n"-separated items; `selection` counts from 0.
// Enter stores the marked item's index and returns 1, Esc returns 0.
int16_t chooseFromList(const char* title, int16_t& selection, const char* items);

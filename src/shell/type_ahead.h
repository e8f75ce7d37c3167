#pragma once
// Type-ahead on the substation panel: characters typed there, which the
// panel has no use for, move the bar to the next substation whose name
// begins with them, whatever their case.
#include <cstdint>

#include "platform/key_codes.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"

// A pause longer than this between two characters starts a new search.
constexpr uint32_t TYPE_AHEAD_PAUSE_MS = 1000;

// The lower-case form of a code page 866 letter (Latin, Cyrillic with Ё and
// the other letters of the code page); any other byte stays as it is.
uint8_t lowerCp866(uint8_t byte);

// 1 for the printable characters: the keys that type into the search.
int16_t isTypeAheadKey(KeyCode key);

// The characters typed so far and when the last one came.
struct TypeAhead {
    char typed[STATION_NAME_SIZE];
    int length;
    uint32_t lastMs;
};

// Adds a character typed at `nowMs` and gives the row the bar goes to, or -1
// when no name begins with what was typed. A fresh single character looks
// from the row after the bar, so pressing it again goes on to the next such
// name; a longer text looks from the bar's own row. A letter typed again and
// again steps through the names that begin with it.
int16_t typeAheadTarget(TypeAhead& state, const StationTable& table, uint8_t character,
                        uint32_t nowMs);

// The bar moved to `target` row by row, as Up and Down would move it, so the
// view scrolls by the panel's own rules.
ListMove moveStationBarTo(ListView view, int16_t target);

// Forgets what was typed, when the main screen starts.
void startTypeAhead();

// The substation panel's use of a key it has no other use for: a printable
// character searches and moves the bar (1); any other key ends the search and
// is left to the panel (0).
int16_t typeAheadKey(KeyCode key);

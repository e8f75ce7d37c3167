#pragma once
// An earlier version of the scheme shown beside today's, in the editor's
// scheme area: the version as it was ("then") or today's tables ("now"),
// with the differences drawn in both: what only today has in light green,
// what only then had ghosted in dark grey, what changed at its place
// (another symbol, colour or text) in light magenta, and a light magenta
// frame around each element whose card changed. What is the same on both
// sides is drawn in light grey, whatever its own colour: a scheme drawn in
// green and magenta would otherwise look changed all over. The movement keys move over
// the scheme as in the editor; nothing can be changed here.
#include <cstdint>

#include "scheme/scheme.h"

constexpr int16_t ONLY_NOW_COLOUR = 10;
constexpr int16_t ONLY_THEN_COLOUR = 8;
constexpr int16_t CHANGED_COLOUR = 13;
constexpr int16_t UNCHANGED_COLOUR = 7;

enum class VersionChoice { BACK, BRING_BACK };

// With the editor's graphics open: shows `then` against `now` until Esc
// (BACK), or until the user asks to bring the version back, where
// `mayBringBack` (BRING_BACK). Tab flips between then and now. `caption`
// names the version (code page 866: "24.12.2026 20:43, ivanov"). The tables
// in memory are today's again when it returns; the caller redraws.
VersionChoice showVersionView(const Scheme& then, const Scheme& now, const char* caption,
                              bool mayBringBack);

// The comparison alone, from the main screen: the graphics opened for the
// substation, its scheme file read as today's, `then` shown against it until
// Esc; back in text mode after. False when graphics or the scheme could not
// be had (told).
bool compareWithSchemeFile(const char* stationName, const char* schemeFileName, const Scheme& then,
                           const char* caption);

// The scheme shown for one side, then (`showThen`) or now: that side's
// records in the neutral colour, the other side's records it lacks in the
// colour of their side, and the records changed in place in the colour of
// change. The other side's records come first, so that the side shown is
// drawn over them; they are left out where the tables are full.
void composeVersionView(const Scheme& then, const Scheme& now, bool showThen, Scheme& out);

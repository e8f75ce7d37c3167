#pragma once
// The boxes of the text screen: the red error box that waits for Esc, the
// grey question box that waits for "Д" or "Н", and an information box that
// stays open for its caller to close. Messages are printf-style formats;
// "\n" separates their lines. The error and question boxes stand centred on
// the screen and leave the screen, the console window, the attribute, the
// cursor and the popup placement as they found them.
#include <cstdint>

void errorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 for "Д" or "д", 0 for "Н", "н" or Esc.
int16_t askYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens a box with the message at the cursor, placed by the popup placement,
// and returns at once; the caller closes it with closeTextWindow.
void infoBox(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes the text line by line, each line from the column where the cursor
// stood when the call began, the next one a row lower.
void printLines(const char* text);

#pragma once
// The graphics line editor and its prompt dialogs.
#include <cstdint>

// Edits `buffer` (room for maxLength + 1 bytes) in a field that starts at the
// current position: the field's left end and the bottom line of its text.
// 1 on Enter, 0 on Esc (buffer as before) or when the cursor buffer cannot be
// had. An empty allowed set allows every character 1 to 255.
int16_t graphEditLine(char* buffer, const char* allowed, int16_t maxLength);
int16_t graphEditReal(double& value, double low, double high);
int16_t graphEditInteger(int16_t& value, int16_t low, int16_t high);
int16_t graphEditDate(char* date);  // "DD-MM-YYYY", room for 13 bytes

int16_t graphPromptText(const char* title, char* buffer, const char* allowed, int16_t maxLength);
int16_t graphPromptReal(const char* title, double& value, double low, double high);
int16_t graphPromptInteger(const char* title, int16_t& value, int16_t low, int16_t high);
int16_t graphPromptDate(const char* title, char* date);

// The value of the longest leading part of `text` that forms a decimal
// number (sign, digits, fraction, exponent), whatever the locale; 0 when
// there is none.
double leadingNumber(const char* text);

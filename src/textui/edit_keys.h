#pragma once
// The keys that the line editors of both screens share, applied to a
// caller's zero-terminated buffer. Each editor draws its own field and
// cursor around it.
#include "platform/key_codes.h"

struct LineEdit {
    char* buffer;
    const char* original;  // the text as it was when editing began, for Esc
    const char* allowed;   // the characters that may be typed; empty: all of 1 to 255
    int maxLength;         // the longest text typing may make
    int length;
    int point;  // the insertion point: characters left of it
    bool firstKey;
};

LineEdit startLineEdit(char* buffer, const char* original, const char* allowed, int maxLength);

// Performs one key: Backspace, Enter, Esc (the original text back), Home,
// Left, Right, End, Del, or an allowed character (inserted; the very first
// key replaces the whole text). Any other key is refused with the 261 Hz
// beep, a character that finds the text full with the 130 Hz one. Returns
// true when the key ends the editing (Enter or Esc).
bool applyEditKey(LineEdit& edit, KeyCode key);

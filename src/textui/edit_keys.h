#pragma once
// The keys that the line editors of both screens share, applied to a
// caller's zero-terminated buffer. Each editor draws its own field and
// cursor around it.
#include "platform/key_codes.h"

struct LineEdit {
    char* buffer;
    const char* original;  // the field as it was when editing began, for Esc
    int originalSize;      // its bytes that Esc puts back: the text, its zero and what followed
    const char* allowed;   // the characters that may be typed; empty: all of 1 to 255
    int maxLength;         // the longest text typing may make
    int length;
    int point;  // the insertion point: characters left of it
    bool firstKey;
};

// `original` holds the buffer's first `originalSize` bytes as they were, at
// least the text and its zero; the editors keep the whole field that typing
// can reach, so that Esc leaves no typed byte behind the zero.
LineEdit startLineEdit(char* buffer, const char* original, const char* allowed, int maxLength,
                       int originalSize);

// Performs one key: Backspace, Enter, Esc (the original field back), Home,
// Left, Right, End, Del, or an allowed character (inserted; the very first
// key replaces the whole text). Any other key is refused with the 261 Hz
// beep, a character that finds the text full with the 130 Hz one. After any
// key but Esc the bytes from the text's zero to maxLength are zeros. Returns
// true when the key ends the editing (Enter or Esc).
bool applyEditKey(LineEdit& edit, KeyCode key);

#pragma once
// All keyboard input of the program, on the text screen and on the graphics
// screen, and the beeper with which the line editors refuse a key.
#include <cstdint>

#include "platform/key_codes.h"

// Waits for a keystroke and returns its KeyCode: the character's code page
// 866 code, or 256 plus the scan code for a key without a character.
KeyCode readKey();

// Drops every keystroke that is waiting; returns at once when none is.
void flushKeyboard();

// A tone of the given frequency and length; returns when it has ended.
void beep(int16_t frequency, int16_t duration);

// Reads keys until one of the `count` listed codes comes, and returns it;
// with a count of 0, the first key read.
KeyCode waitForKeys(int count, ...);

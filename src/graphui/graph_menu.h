#pragma once
// Menus, message boxes and the key help line of the graphics screen.
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/key_codes.h"

// A vertical menu of the "\n"-separated items at the current position and
// justification. 1 with the chosen item (from 0) in `item`, 0 on Esc or when
// the window cannot be opened (`item` unchanged).
int16_t graphMenu(const char* title, int16_t& item, const char* items);
void graphErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
int16_t graphAskYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The key help line in the help area, with the "~" mark-up.
void graphHelpLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A click on the help line: true, with the key of the entry clicked in
// `keys` (none between the entries); false for any other mouse action.
bool graphHelpLineMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys);
// The region of the help line; the graphics start-up of the editor lays it out.
void setHelpLineArea(const ScreenRegion& area);
const ScreenRegion& helpLineArea();

// Not used by any screen.
int16_t graphInfoBox(const char* title, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void clearHelpLine();

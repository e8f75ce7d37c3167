#pragma once
// The characteristics card of the element under the cursor.
#include <cstdint>

int16_t openCard();

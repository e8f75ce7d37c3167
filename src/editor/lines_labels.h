#pragma once
// Lines, buses and labels.
#include <cstdint>

int16_t addLine(int16_t kind);
int16_t eraseLines(int16_t kind);
int16_t addLabel();
int16_t eraseLabel();

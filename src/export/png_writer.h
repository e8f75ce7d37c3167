#pragma once
// A PNG file of an indexed picture in the 16 palette colours.
#include <cstdint>
#include <string>

// The PNG image of `width` x `height` palette indexes (0 to 15, row by row):
// a 4-bit palette image with the 16 colours of `palette` (0xRRGGBB each).
std::string encodePng(const uint8_t* indexes, int32_t width, int32_t height,
                      const uint32_t palette[16]);

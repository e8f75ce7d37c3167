#pragma once
// PNG files of pictures: the exporter's pictures in the 16 palette colours,
// and the pictures the tools make of the program's screens and of its icon.
#include <cstdint>
#include <string>
#include <vector>

// The PNG image of `width` x `height` palette indexes (0 to 15, row by row):
// a 4-bit palette image with the 16 colours of `palette` (0xRRGGBB each).
std::string encodePng(const uint8_t* indexes, int32_t width, int32_t height,
                      const uint32_t palette[16]);

// The PNG image of `pixels` (0x00RRGGBB, row after row): a palette image of
// the colours it uses where they are at most 256 (4 bits a pixel for up to
// 16), 8-bit RGB otherwise.
std::string encodePng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);

// Writes encodePng(width, height, pixels) to the file at `path`. 1 on success.
int16_t writePng(const std::string& path, int32_t width, int32_t height,
                 const std::vector<uint32_t>& pixels);

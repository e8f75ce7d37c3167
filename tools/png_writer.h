#pragma once
// A small PNG writer for the pictures the tools make of the program's own
// screens: 8-bit RGB, no compression (stored deflate blocks), so it needs no
// library beyond the standard one.
#include <cstdint>
#include <string>
#include <vector>

// Writes `pixels` (0x00RRGGBB, row after row) as a PNG file. 1 on success.
int16_t writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

// The PNG file image itself, for writePng and for the tests.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint32_t>& pixels);

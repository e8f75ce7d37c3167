#pragma once
// A small PNG writer for the pictures the tools make of the program's own
// screens and for the icon. Pictures of at most 256 colours are written with
// a palette, others as 8-bit RGB; the image data are compressed by a plain
// deflate of our own (fixed Huffman codes), so no library is needed.
#include <cstdint>
#include <string>
#include <vector>

// Writes `pixels` (0x00RRGGBB, row after row) as a PNG file. 1 on success.
int16_t writePng(const std::string& path, int width, int height,
                 const std::vector<uint32_t>& pixels);

// The PNG file image itself, for writePng and for the tests.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint32_t>& pixels);

// A zlib stream of `data`: one deflate block with the fixed Huffman codes.
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data);

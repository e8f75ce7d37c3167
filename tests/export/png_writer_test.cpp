#include "export/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "export/export_palette.h"

namespace {

uint32_t big32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

struct Decoded {
    uint32_t width = 0, height = 0;
    int depth = 0, colourType = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indexes;
    std::vector<std::string> chunkTypes;
};

// Reads the PNG back chunk by chunk, checking every CRC, and unpacks the
// rows of a 4-bit palette image.
Decoded decode(const std::string& png) {
    Decoded d;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string idat;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = big32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), uInt(length + 4));
        EXPECT_EQ(big32(png, at + 8 + length), uint32_t(crc)) << type;
        d.chunkTypes.push_back(type);
        if (type == "IHDR") {
            d.width = big32(data, 0);
            d.height = big32(data, 4);
            d.depth = data[8];
            d.colourType = data[9];
        } else if (type == "PLTE") {
            for (size_t i = 0; i + 2 < data.size(); i += 3)
                d.palette.push_back(uint32_t(uint8_t(data[i])) << 16 |
                                    uint32_t(uint8_t(data[i + 1])) << 8 | uint8_t(data[i + 2]));
        } else if (type == "IDAT") {
            idat += data;
        }
        at += 12 + length;
    }
    const size_t rowBytes = 1 + (d.width + 1) / 2;
    std::vector<uint8_t> raw(rowBytes * d.height);
    uLongf rawLength = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &rawLength, reinterpret_cast<const Bytef*>(idat.data()),
                         uLong(idat.size())),
              Z_OK);
    EXPECT_EQ(rawLength, raw.size());
    for (uint32_t y = 0; y < d.height; ++y) {
        EXPECT_EQ(raw[y * rowBytes], 0) << "filter of row " << y;
        for (uint32_t x = 0; x < d.width; ++x) {
            const uint8_t byte = raw[y * rowBytes + 1 + x / 2];
            d.indexes.push_back(x % 2 ? byte & 15 : byte >> 4);
        }
    }
    return d;
}

}  // namespace

TEST(PngWriterTest, PixelsAndPaletteComeBackFromTheFile) {
    for (int32_t width : {1, 2, 7, 640}) {
        const int32_t height = 5;
        std::vector<uint8_t> pixels(size_t(width * height));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 + i / 3) % 16);
        const Decoded d = decode(encodePng(pixels.data(), width, height, PRINT_PALETTE));
        EXPECT_EQ(d.chunkTypes, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
        EXPECT_EQ(d.width, uint32_t(width));
        EXPECT_EQ(d.height, uint32_t(height));
        EXPECT_EQ(d.depth, 4);
        EXPECT_EQ(d.colourType, 3);
        EXPECT_EQ(d.palette, std::vector<uint32_t>(PRINT_PALETTE, PRINT_PALETTE + 16));
        EXPECT_EQ(d.indexes, pixels) << "width " << width;
    }
}

// A picture on the screen palette carries the sixteen colours of the display
// adapter, each where its number puts it, as written out here from the
// adapter's table (low intensity 0xAA, high 0x55 added, brown's green 0x55).
TEST(PngWriterTest, TheScreenPaletteIsTheAdaptersSixteenColours) {
    const std::vector<uint32_t> adapter = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,
                                           0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                           0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    std::vector<uint8_t> pixels(16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i);
    const Decoded d = decode(encodePng(pixels.data(), 16, 1, SCREEN_PALETTE));
    EXPECT_EQ(d.palette, adapter);
    EXPECT_EQ(d.indexes, pixels);
}

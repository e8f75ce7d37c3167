#include "export/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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

// The pixels of a PNG file as ImageMagick reads them, 0x00RRGGBB.
std::vector<uint32_t> readBack(const std::string& path) {
    std::vector<uint32_t> pixels;
    const std::string command = "convert '" + path + "' -depth 8 rgb:- 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return pixels;
    unsigned char rgb[3];
    while (std::fread(rgb, 1, 3, pipe) == 3)
        pixels.push_back(uint32_t(rgb[0]) << 16 | rgb[1] << 8 | rgb[2]);
    pclose(pipe);
    return pixels;
}

struct Picture {
    const char* name;
    int width, height;
    uint32_t (*pixel)(int x, int y);
};

uint32_t noise(int x, int y) {
    uint32_t v = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
    v ^= v >> 13;
    return (v * 2246822519u) & 0xFFFFFF;
}

// Pictures for the writer of colours: up to 16 colours go two pixels to a
// byte, up to 256 one, more as RGB.
const Picture PICTURES[] = {
    {"one colour", 640, 480, [](int, int) { return 0x0000AAu; }},
    {"stripes of the palette", 640, 400,
     [](int x, int y) { return (x / 7 + y / 3) % 16 * 0x101011u; }},
    {"a hundred colours, an odd width", 301, 20,
     [](int x, int y) { return uint32_t((x + y) % 100) * 0x020102u; }},
    {"a few hundred colours", 300, 200,
     [](int x, int y) { return uint32_t((x * 7 + y * 3) % 300) * 0x010203u & 0xFFFFFF; }},
    {"noise in RGB", 129, 77, noise},
    {"rows repeating far apart", 1000, 40,
     [](int x, int y) { return y % 20 == 0 ? noise(x, 0) & 0x0F0F0F : 0u; }},
    {"one pixel", 1, 1, [](int, int) { return 0xFFFFFFu; }},
};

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
    const std::vector<uint32_t> adapter = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    std::vector<uint8_t> pixels(16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i);
    const Decoded d = decode(encodePng(pixels.data(), 16, 1, SCREEN_PALETTE));
    EXPECT_EQ(d.palette, adapter);
    EXPECT_EQ(d.indexes, pixels);
}

// Pictures of colours, as the tools make of the screens and the icon, read
// back by an independent reader (ImageMagick's convert).
TEST(PngWriterTest, AnotherReaderGetsThePixelsOfColoursBack) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is missing";
    const std::string path =
        (std::filesystem::temp_directory_path() / "substations-png-test.png").string();
    for (const Picture& picture : PICTURES) {
        SCOPED_TRACE(picture.name);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) pixels.push_back(picture.pixel(x, y));
        ASSERT_EQ(writePng(path, picture.width, picture.height, pixels), 1);
        EXPECT_EQ(readBack(path), pixels);
    }
    std::filesystem::remove(path);
}

TEST(PngWriterTest, CompressesScreensWell) {
    std::vector<uint32_t> screen(640 * 480);
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = (i % 640) / 80 % 2 ? 0x00AAAA : 0;
    EXPECT_LT(encodePng(640, 480, screen).size(), screen.size() / 10);
}

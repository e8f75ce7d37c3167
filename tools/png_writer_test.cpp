// The PNG writer against an independent reader (ImageMagick's convert):
// pictures with a palette and in RGB, long runs, repeats at short and long
// distances and noise all come back pixel for pixel.
#include "png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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

const Picture PICTURES[] = {
    {"one colour", 640, 480, [](int, int) { return 0x0000AAu; }},
    {"stripes of the palette", 640, 400,
     [](int x, int y) { return (x / 7 + y / 3) % 16 * 0x101011u; }},
    {"a few hundred colours", 300, 200,
     [](int x, int y) { return uint32_t((x * 7 + y * 3) % 300) * 0x010203u & 0xFFFFFF; }},
    {"noise in RGB", 129, 77, noise},
    {"rows repeating far apart", 1000, 40,
     [](int x, int y) { return y % 20 == 0 ? noise(x, 0) & 0x0F0F0F : 0u; }},
    {"one pixel", 1, 1, [](int, int) { return 0xFFFFFFu; }},
};

}  // namespace

TEST(PngWriter, AnotherReaderGetsThePixelsBack) {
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

TEST(PngWriter, CompressesScreensWell) {
    std::vector<uint8_t> screen(640 * 480);
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = (i % 640) / 80 % 2 ? 3 : 0;
    EXPECT_LT(zlibCompress(screen).size(), screen.size() / 10);
}

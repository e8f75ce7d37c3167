#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/fonts.h"

namespace {

using Pixel = std::pair<int, int>;  // x, y on the screen
using PixelSet = std::set<Pixel>;

// Graphics started afresh on the adapter named, registered and cleared.
void startGraphics(const char* adapter) {
    setenv("SUBSTATIONS_ADAPTER", adapter, 1);
    int16_t driver = DETECT, mode = 0;
    ASSERT_GE(registerfarbgidriver(EGAVGA_DRIVER), 0);
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
}

class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override { startGraphics("vga"); }
    void TearDown() override {
        closegraph();
        unsetenv("SUBSTATIONS_ADAPTER");
    }
};

// Screen pixels that are not 0, or of one colour.
PixelSet pixelsSet(int colour = -1) {
    PixelSet out;
    const uint8_t* fb = frameBuffer();
    for (int y = 0; y < frameHeight(); ++y)
        for (int x = 0; x < frameWidth(); ++x) {
            const int c = fb[y * frameWidth() + x];
            if (colour < 0 ? c != 0 : c == colour) out.insert({x, y});
        }
    return out;
}

// The pixels of the whole line, walked step by step from its left (or top)
// end: step i moves the minor coordinate by round-half-up(i * minor / major).
// Kept are those inside [left, right] x [top, bottom], the view.
PixelSet referenceLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int left, int top, int right,
                       int bottom) {
    PixelSet out;
    const int64_t dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
    const bool acrossMajor = dx >= dy;
    if (acrossMajor ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t major = acrossMajor ? dx : dy, minor = acrossMajor ? dy : dx;
    const int64_t sign = acrossMajor ? (y2 >= y1 ? 1 : -1) : (x2 >= x1 ? 1 : -1);
    for (int64_t i = 0; i <= major; ++i) {
        const int64_t off = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
        const int64_t x = acrossMajor ? x1 + i : x1 + sign * off;
        const int64_t y = acrossMajor ? y1 + sign * off : y1 + i;
        if (x >= left && x <= right && y >= top && y <= bottom) out.insert({int(x), int(y)});
    }
    return out;
}

TEST_F(GraphicsTest, LinesGiveTheirPixelsWhicheverEndComesFirst) {
    struct Case {
        int x1, y1, x2, y2;
        PixelSet expected;
    };
    const std::vector<Case> cases = {
        {10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {7, 3, 7, 6, {{7, 3}, {7, 4}, {7, 5}, {7, 6}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {5, 5, 5, 5, {{5, 5}}},
    };
    for (const Case& c : cases) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            cleardevice();
            if (reversed)
                line(c.x2, c.y2, c.x1, c.y1);
            else
                line(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(pixelsSet(15), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << ","
                                                 << c.y2 << (reversed ? " reversed" : "");
        }
    }
}

TEST_F(GraphicsTest, ThickLinesAreThreeStrandsAcrossTheirRun) {
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(20, 20, 60, 30);  // more across: strands above and below
    PixelSet expected;
    for (int d = -1; d <= 1; ++d)
        for (const Pixel& p : referenceLine(20, 20 + d, 60, 30 + d, 0, 0, 639, 479))
            expected.insert(p);
    EXPECT_EQ(pixelsSet(), expected);

    cleardevice();
    line(100, 100, 105, 200);  // more down: strands side by side
    expected.clear();
    for (int d = -1; d <= 1; ++d)
        for (const Pixel& p : referenceLine(100 + d, 100, 105 + d, 200, 0, 0, 639, 479))
            expected.insert(p);
    EXPECT_EQ(pixelsSet(), expected);
}

// A line whose ends lie tens of thousands of pixels away shows, inside the
// view, exactly the pixels of the whole line there, for every direction.
TEST_F(GraphicsTest, FarLinesAreClippedOnTheirTrueLine) {
    const int left = 100, top = 50, right = 500, bottom = 400;
    struct Far {
        int x1, y1, x2, y2;
        bool crosses;
    } const cases[] = {
        {-40000, -30000, 48440, 36385, true},   {40400, -30000, -44020, 33368, true},
        {-3000, -40000, 3300, 40200, true},     {30001, 70000, -29999, -69999, true},
        {-40000, 200, 40000, 210, true},        {-32668, 32942, 32868, -32593, true},
        {-39950, -32000, 40050, 32000, true},    // enters through the top edge
        {-39950, 32350, 40050, -31650, true},    // through the bottom edge
        {-32000, -39950, 32000, 40050, true},    // through the left edge
        {32400, -39950, -31600, 40050, true},    // through the right edge
        {-40000, -30000, 50000, 31000, false},   // passes above the view
        {-40000, -30000, -39000, 30000, false},  // passes beside it
    };
    setviewport(left, top, right, bottom, 1);
    for (const Far& f : cases) {
        cleardevice();
        line(f.x1, f.y1, f.x2, f.y2);
        const PixelSet expected =
            referenceLine(int64_t(f.x1) + left, int64_t(f.y1) + top, int64_t(f.x2) + left,
                          int64_t(f.y2) + top, left, top, right, bottom);
        EXPECT_EQ(expected.empty(), !f.crosses) << f.x1 << "," << f.y1;
        EXPECT_EQ(pixelsSet(), expected) << f.x1 << "," << f.y1 << " - " << f.x2 << "," << f.y2;
    }
}

TEST_F(GraphicsTest, DrawingStopsAtEachViewportEdgeAndAtTheScreen) {
    setviewport(100, 100, 200, 180, 1);
    line(-50, 40, 300, 40);  // across the left and the right edge
    line(50, -50, 50, 300);  // across the top and the bottom edge
    bar(-10, -10, 5, 5);     // over the top-left corner
    setfillstyle(SOLID_FILL, 4);
    fillellipse(100, 80, 20, 20);  // over the bottom-right corner
    outtextxy(-4, 60, "\xDB");     // a glyph cut by the left edge
    for (const Pixel& p : pixelsSet()) {
        EXPECT_GE(p.first, 100);
        EXPECT_LE(p.first, 200);
        EXPECT_GE(p.second, 100);
        EXPECT_LE(p.second, 180);
    }
    EXPECT_EQ(getpixel(0, 40), 15);    // the line reaches the left edge
    EXPECT_EQ(getpixel(100, 40), 15);  // and the right one
    EXPECT_EQ(getpixel(50, 0), 15);
    EXPECT_EQ(getpixel(50, 80), 15);
    EXPECT_EQ(getpixel(0, 0), 15);    // the bar's visible corner
    EXPECT_EQ(getpixel(100, 80), 4);  // the disc's centre on the corner
    EXPECT_EQ(getpixel(0, 60), 15);   // the glyph's visible half
    EXPECT_EQ(getpixel(3, 60), 15);
    EXPECT_EQ(getpixel(4, 60), 0);

    // Without clipping the viewport only moves the origin; the screen still
    // clips, so lines into the void do no harm.
    cleardevice();
    setviewport(100, 100, 200, 180, 0);
    line(-50, 40, 100000, 40);
    EXPECT_EQ(getpixel(-50, 40), 15);
    EXPECT_EQ(getpixel(539, 40), 15);
    bar(-1000, -1000, 100000, 100000);
    EXPECT_EQ(pixelsSet().size(), size_t(640 * 480));
}

// The outline of fillellipse(r, trunc(r * xasp / yasp)), and nothing else of
// it, is in the drawing colour, and circle(r) draws just that outline.
void expectDiscAndCircleShareTheirOutline() {
    int16_t xasp, yasp;
    getaspectratio(&xasp, &yasp);
    for (int r : {1, 2, 3, 5, 8, 13, 20, 40, 100}) {
        const int yr = int(int64_t(r) * xasp / yasp);
        cleardevice();
        setcolor(15);
        setfillstyle(SOLID_FILL, 4);
        fillellipse(300, 170, r, yr);
        const PixelSet discOutline = pixelsSet(15), discInside = pixelsSet(4);
        cleardevice();
        circle(300, 170, r);
        EXPECT_EQ(pixelsSet(), discOutline) << "radius " << r << ", aspect " << xasp << "/" << yasp;
        EXPECT_EQ(discOutline.count({300 + r, 170}), 1u) << r;
        EXPECT_EQ(discOutline.count({300, 170 - yr}), 1u) << r;
        EXPECT_EQ(discOutline.count({300 + r + 1, 170}), 0u) << r;
        if (r > 1) {
            EXPECT_EQ(discInside.count({300, 170}), 1u) << r;
        }
    }
}

TEST_F(GraphicsTest, DiscAndCircleShareTheirOutlineOnVga) {
    int16_t xasp, yasp;
    getaspectratio(&xasp, &yasp);
    EXPECT_EQ(xasp, 10000);
    EXPECT_EQ(yasp, 10000);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    expectDiscAndCircleShareTheirOutline();
}

TEST_F(GraphicsTest, DiscAndCircleShareTheirOutlineOnEga) {
    closegraph();
    setenv("SUBSTATIONS_ADAPTER", "ega", 1);
    int16_t driver, mode;
    detectgraph(&driver, &mode);
    EXPECT_EQ(driver, EGA);
    EXPECT_EQ(mode, EGAHI);
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    int16_t xasp, yasp;
    getaspectratio(&xasp, &yasp);
    EXPECT_EQ(xasp, 7750);
    EXPECT_EQ(yasp, 10000);
    EXPECT_EQ(getmaxy(), 349);
    EXPECT_EQ(frameHeight(), 350);
    expectDiscAndCircleShareTheirOutline();
}

TEST_F(GraphicsTest, ArcsArePiecesOfTheCircle) {
    circle(200, 200, 30);
    const PixelSet whole = pixelsSet();
    cleardevice();
    arc(200, 200, 0, 180, 30);
    const PixelSet upper = pixelsSet();
    cleardevice();
    arc(200, 200, -180, 0, 30);  // a negative angle counts as +360
    const PixelSet lower = pixelsSet();
    PixelSet both = upper;
    both.insert(lower.begin(), lower.end());
    EXPECT_EQ(both, whole);
    for (const Pixel& p : upper) EXPECT_LE(p.second, 200);
    for (const Pixel& p : lower) EXPECT_GE(p.second, 200);

    cleardevice();
    arc(200, 200, 90, 360, 30);  // all but the upper right quarter
    for (const Pixel& p : pixelsSet())
        EXPECT_FALSE(p.first > 200 && p.second < 200) << p.first << "," << p.second;
    EXPECT_EQ(getpixel(170, 200), 15);
    EXPECT_EQ(getpixel(200, 230), 15);
}

TEST_F(GraphicsTest, XorAndNotPutsTwiceRestoreThePixels) {
    for (int i = 0; i < 16; ++i) {
        setfillstyle(SOLID_FILL, i);
        bar(10 + 5 * i, 10, 14 + 5 * i, 40);
    }
    const std::vector<uint8_t> before(frameBuffer(), frameBuffer() + 640 * 480);
    std::vector<uint8_t> image(imagesize(5, 5, 95, 45));
    getimage(5, 5, 95, 45, image.data());
    for (int op : {XOR_PUT, NOT_PUT}) {
        putimage(5, 5, image.data(), op);
        if (op == NOT_PUT) {
            EXPECT_EQ(getpixel(10, 10), 15);          // colour 0 inverted
            EXPECT_EQ(getpixel(10 + 5 * 3, 10), 12);  // colour 3 inverted
            getimage(5, 5, 95, 45, image.data());
        }
        putimage(5, 5, image.data(), op);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), frameBuffer())) << "op " << op;
        getimage(5, 5, 95, 45, image.data());
    }
}

TEST_F(GraphicsTest, TheWholeScreenCopiesToMemoryAndBack) {
    for (int y = 0; y < 480; y += 7) {
        setcolor(y % 16);
        line(0, y, 639, 479 - y);
    }
    const std::vector<uint8_t> before(frameBuffer(), frameBuffer() + 640 * 480);
    const uint32_t size = imagesize(0, 0, 639, 479);
    EXPECT_EQ(size, 4u + 640u * 480u);
    std::vector<uint8_t> image(size);
    getimage(0, 0, 639, 479, image.data());
    cleardevice();
    putimage(0, 0, image.data(), COPY_PUT);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), frameBuffer()));
}

// Glyph bit (row r, column c) of character ch.
bool glyphBit(unsigned char ch, int r, int c) {
    return FONT_8X8[ch * 8 + r] & (0x80 >> c);
}

TEST_F(GraphicsTest, TextIsTheFontsGlyphsUprightOrReadingUpwards) {
    const unsigned char ch = 0x84;  // a Cyrillic capital
    const char text[] = {char(ch), 0};
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(100, 100, text);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    outtextxy(200, 107, text);  // the glyph's first column on row 107
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(getpixel(100 + c, 100 + r) != 0, glyphBit(ch, r, c))
                << "upright " << r << "," << c;
            EXPECT_EQ(getpixel(200 + r, 107 - c) != 0, glyphBit(ch, r, c))
                << "turned " << r << "," << c;
        }

    // Size 2 doubles each pixel.
    cleardevice();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(0, 0, text);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(getpixel(c, r) != 0, glyphBit(ch, r / 2, c / 2)) << r << "," << c;
}

// The box of two full-block glyphs for each justification, both directions.
TEST_F(GraphicsTest, JustificationPlacesTheTextsBox) {
    struct Case {
        int direction, horiz, vert;
        int left, top, right, bottom;
    } const cases[] = {
        {HORIZ_DIR, LEFT_TEXT, TOP_TEXT, 100, 100, 115, 107},
        {HORIZ_DIR, CENTER_TEXT, CENTER_TEXT, 92, 96, 107, 103},
        {HORIZ_DIR, RIGHT_TEXT, BOTTOM_TEXT, 85, 93, 100, 100},
        {VERT_DIR, LEFT_TEXT, BOTTOM_TEXT, 100, 85, 107, 100},
        {VERT_DIR, CENTER_TEXT, CENTER_TEXT, 96, 92, 103, 107},
        {VERT_DIR, RIGHT_TEXT, TOP_TEXT, 93, 100, 100, 115},
    };
    for (const Case& c : cases) {
        cleardevice();
        settextstyle(DEFAULT_FONT, c.direction, 1);
        settextjustify(c.horiz, c.vert);
        outtextxy(100, 100, "\xDB\xDB");
        PixelSet expected;
        for (int y = c.top; y <= c.bottom; ++y)
            for (int x = c.left; x <= c.right; ++x) expected.insert({x, y});
        EXPECT_EQ(pixelsSet(), expected)
            << "direction " << c.direction << " justify " << c.horiz << "," << c.vert;
    }
    EXPECT_EQ(textwidth("\xDB\xDB"), 16);
    EXPECT_EQ(textheight("\xDB\xDB"), 8);
}

TEST_F(GraphicsTest, OuttextAdvancesThePositionOnlyFromItsStartingSide) {
    moveto(10, 50);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    outtext("abc");
    EXPECT_EQ(getx(), 34);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    outtext("abc");
    EXPECT_EQ(getx(), 34);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    outtext("ab");
    EXPECT_EQ(getx(), 34);
    EXPECT_EQ(gety(), 34);
}

TEST(GraphicsStart, ErrorCodesOfTheStart) {
    setenv("SUBSTATIONS_ADAPTER", "vga", 1);
    registerfarbgidriver(EGAVGA_DRIVER);
    graphresult();
    int16_t driver = VGA, mode = 7;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grInvalidMode);
    EXPECT_FALSE(graphicsActive());
    driver = 7, mode = 0;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grInvalidDriver);
    EXPECT_EQ(registerfarbgidriver("not a driver"), grInvalidDriver);
    EXPECT_EQ(graphresult(), grInvalidDriver);
    EXPECT_EQ(graphresult(), grOk);  // reading the code resets it

    setenv("SUBSTATIONS_ADAPTER", "none", 1);
    detectgraph(&driver, &mode);
    EXPECT_EQ(driver, grNotDetected);
    driver = DETECT;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grNotDetected);
    EXPECT_FALSE(graphicsActive());

    setenv("SUBSTATIONS_ADAPTER", "egamono", 1);
    driver = DETECT;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, EGAMONO);
    EXPECT_EQ(mode, EGAMONOHI);
    EXPECT_TRUE(graphicsActive());
    closegraph();
    EXPECT_FALSE(graphicsActive());
    unsetenv("SUBSTATIONS_ADAPTER");

    std::set<std::string> texts;
    for (int16_t code : {grOk, grNoInitGraph, grNotDetected, grFileNotFound, grInvalidDriver,
                         grNoLoadMem, grInvalidMode, grError})
        texts.insert(grapherrormsg(code));
    EXPECT_EQ(texts.size(), 8u);
}

}  // namespace

#include "editor/symbols.h"

#include "editor/editor_fixture.h"

namespace {

bool samePoint(SymbolPoint a, SymbolPoint b) {
    return a.dx == b.dx && a.dy == b.dy;
}

// Whether actual[i], actual[j] are the corners (left-top, right-bottom) of
// the rectangle spanned by turned[i], turned[j].
bool cornersOf(SymbolPoint ai, SymbolPoint aj, SymbolPoint ti, SymbolPoint tj) {
    const SymbolPoint lo{std::min(ti.dx, tj.dx), std::min(ti.dy, tj.dy)};
    const SymbolPoint hi{std::max(ti.dx, tj.dx), std::max(ti.dy, tj.dy)};
    return (samePoint(ai, lo) && samePoint(aj, hi)) || (samePoint(aj, lo) && samePoint(ai, hi));
}

}  // namespace

// Row k + 1 of every point table is row k turned a quarter turn clockwise;
// where two points are the corners of a bar or a rectangle, they may have
// been put back into left-top, right-bottom order. The arcs turn with them.
TEST(SymbolTables, EachOrientationIsAQuarterTurnOfThePrevious) {
    for (int type = 0; type < 22; ++type) {
        const int n = symbolPointCount(type);
        ASSERT_GT(n, 0) << type;
        for (int o = 0; o < 4; ++o) {
            const int next = (o + 1) % 4;
            for (int i = 0; i < n; ++i) {
                const SymbolPoint p = symbolPoint(type, o, i);
                const SymbolPoint turned{int16_t(-p.dy), p.dx};
                const SymbolPoint actual = symbolPoint(type, next, i);
                if (samePoint(actual, turned)) continue;
                bool corner = false;
                for (int j : {i - 1, i + 1}) {
                    if (j < 0 || j >= n) continue;
                    const SymbolPoint q = symbolPoint(type, o, j);
                    corner = corner || cornersOf(actual, symbolPoint(type, next, j), turned,
                                                 {int16_t(-q.dy), q.dx});
                }
                EXPECT_TRUE(corner) << "type " << type << " orientation " << next << " point " << i;
            }
            int16_t s0, e0, s1, e1;
            if (symbolAngles(type, o, s0, e0)) {
                ASSERT_TRUE(symbolAngles(type, next, s1, e1));
                EXPECT_EQ(e1 - s1, e0 - s0) << type;
                EXPECT_EQ(((s0 - 90 - s1) % 360 + 360) % 360, 0) << type << " orientation " << next;
            }
        }
        int16_t start, end;
        EXPECT_EQ(symbolAngles(type, 0, start, end), type == 16 || type == 19 || type == 21)
            << type;
    }
    EXPECT_EQ(symbolPointCount(22), 0);
    EXPECT_EQ(symbolPointCount(-1), 0);
}

class SymbolTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        openView();
        setviewport(0, 0, 639, 479, 1);
        clearviewport();
    }
};

TEST_F(SymbolTest, TypesOutsideTheLibraryDrawNothingAndResetTheLineStyle) {
    const std::vector<uint8_t> blank = frame();
    for (int16_t type : {22, 23, 255, -1, -22, 32767}) {
        setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
        drawElementSymbol(type, 0, 100, 100, 2, 1, 14);
        LineSettings settings{};
        getlinesettings(&settings);
        EXPECT_EQ(settings.thickness, NORM_WIDTH) << type;
        EXPECT_EQ(settings.style, SOLID_LINE) << type;
    }
    EXPECT_TRUE(blank == frame());
}

TEST_F(SymbolTest, OrientationIsTakenModuloFour) {
    for (int16_t type : {0, 14, 16, 19}) {
        for (int16_t o = 0; o < 2; ++o) {
            clearviewport();
            drawElementSymbol(type, o, 100, 100, 3, 1, 14);
            const std::vector<uint8_t> plain = frame();
            clearviewport();
            drawElementSymbol(type, int16_t(o + 4), 100, 100, 3, 1, 14);
            EXPECT_TRUE(plain == frame()) << type << " " << o;
        }
    }
}

// With A = 0.75 and S = 3 the rows of dy = -1 and dy = 1 around y = 100 are
// 97.75 and 102.25: truncated they are 97 and 102 (rounding would give 98).
TEST_F(SymbolTest, RowsAreTruncatedNotRounded) {
    view.aspect = 0.75;
    drawElementSymbol(1, 0, 100, 100, 3, 5, 14);  // fill bar from (-2,-1) to (2,1)
    EXPECT_EQ(pixel(100, 96), 0);
    EXPECT_EQ(pixel(100, 97), 5);
    EXPECT_EQ(pixel(100, 102), 5);
    EXPECT_EQ(pixel(100, 103), 0);
    EXPECT_EQ(pixel(94, 97), 14);  // the stop, (-2,-1) to (-2,1)
    EXPECT_EQ(pixel(94, 102), 14);
    EXPECT_EQ(pixel(94, 103), 0);
}

// A line through the grid point of a blade is cleared between its contacts
// and stays on both sides, under the leads, in the element's colour there.
TEST_F(SymbolTest, BladeClearsTheLineBetweenItsContacts) {
    const int x = 200, y = 100, s = 2;
    setcolor(10);
    line(x - 40, y, x + 40, y);
    drawElementSymbol(0, 0, x, y, s, 0, 12);
    for (int dx = -2 * s + 1; dx < 2 * s - 1; ++dx) EXPECT_EQ(pixel(x + dx, y), 0) << dx;
    EXPECT_EQ(pixel(x - 3 * s, y), 12);
    EXPECT_EQ(pixel(x + 3 * s, y), 12);
    EXPECT_EQ(pixel(x - 5 * s, y), 10);
    EXPECT_EQ(pixel(x + 5 * s, y), 10);
    EXPECT_EQ(pixel(x - 2 * s, y - 2 * s), 12);  // the blade's free end
}

TEST_F(SymbolTest, QuarterTurnsMoveTheLeads) {
    const int x = 200, y = 100, s = 2;
    drawElementSymbol(0, 1, x, y, s, 0, 12);  // the lead comes down from (0,-4) to (0,-2)
    EXPECT_EQ(pixel(x, y - 3 * s), 12);
    EXPECT_EQ(pixel(x - 3 * s, y), 0);
    clearviewport();
    drawElementSymbol(14, 1, x, y, s, 0, 12);  // the arrowhead points downwards
    EXPECT_EQ(pixel(x, y + 4 * s), 12);
    EXPECT_EQ(pixel(x + 4 * s, y), 0);
    clearviewport();
    drawElementSymbol(21, 1, x, y, s, 0, 12);  // the hump bulges to the right
    EXPECT_EQ(pixel(x + 2 * s, y), 12);
    EXPECT_EQ(pixel(x - 2 * s, y), 0);
}

TEST_F(SymbolTest, HookLeavesNoArchInsideItsRing) {
    const int x = 300, y = 200, s = 8;
    drawElementSymbol(19, 0, x, y, s, 1, 14);
    const int cx = x + 2 * s, r = 2 * s;
    int inside = 0;
    for (int py = y - r; py <= y + r; ++py) {
        for (int px = cx - r; px <= cx + r; ++px) {
            const int dx = px - cx, dy = py - y;
            if (dx * dx + dy * dy >= (r - 2) * (r - 2)) continue;
            ++inside;
            EXPECT_EQ(pixel(px, py), 1) << px - x << ", " << py - y;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(pixel(x, y - 2 * s), 14);  // the top of the arch, outside the ring
}

TEST_F(SymbolTest, AfterASymbolBarsComeOutInItsLineColour) {
    for (int16_t type = 0; type < 22; ++type) {
        drawElementSymbol(type, 0, 100, 100, 2, 0, 11);
        bar(400, 300, 410, 310);
        EXPECT_EQ(pixel(405, 305), 11) << type;
        EXPECT_EQ(getcolor(), 11) << type;
        setfillstyle(SOLID_FILL, 0);
        bar(400, 300, 410, 310);
    }
}

// With A = 1 a disc and a circle of one radius share their outline, so a
// small ring is filled exactly up to its circle.
TEST_F(SymbolTest, RingIsFilledUpToItsCircle) {
    drawElementSymbol(12, 0, 100, 100, 6, 3, 14);
    EXPECT_EQ(countColour(3, 80, 80, 120, 120) + countColour(14, 80, 80, 120, 120), [] {
        setviewport(0, 0, 639, 479, 1);
        setfillstyle(SOLID_FILL, 9);
        setcolor(9);
        fillellipse(300, 300, 6, 6);
        return countColour(9, 280, 280, 320, 320);
    }());
    EXPECT_EQ(pixel(106, 100), 14);
    EXPECT_EQ(pixel(100, 94), 14);
    EXPECT_EQ(pixel(100, 100), 3);
}

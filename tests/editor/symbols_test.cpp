#include "editor/symbols.h"

#include <sstream>
#include <string>

#include "editor/editor_fixture.h"

namespace {

// The symbols as the library describes them: the program of each type in
// orientation 0, points in units (dx to the right, dy downwards), "F:" and
// "L:" the switches to the fill and the line colour group. The test reads
// this text itself, so that it judges the drawing by the description and
// not by the tables the drawing is made from.
const char* const PROGRAMS[22] = {
    // 0 blade
    "F: bar (-2,-2) - (2,0). L: line (-4,0) - (-2,0); line (-2,-2) - (2,0); line (2,0) - (4,0).",
    // 1 gap with stop
    "F: bar (-2,-1) - (2,1). L: line (-4,0) - (-2,0); line (-2,-1) - (-2,1); line (2,0) - (4,0).",
    // 2 blade with stop
    "F: bar (-2,-3) - (2,1). L: line (-4,0) - (-2,0); line (-2,-1) - (-2,1); line (-2,-2) - (2,0); "
    "line (2,0) - (4,0).",
    // 3 blade with stop and inward arrow
    "F: bar (-2,-3) - (2,1). L: line (-4,0) - (-2,0); line (-2,-1) - (-2,1); line (-2,-2) - (2,0); "
    "line (2,0) - (4,0); line (0,-1) - (-1,-2); line (0,-1) - (1,-2); line (0,-1) - (0,-3).",
    // 4 blade with stop and outward arrow
    "F: bar (-2,-3) - (2,1). L: line (-4,0) - (-2,0); line (-2,-1) - (-2,1); line (-2,-2) - (2,0); "
    "line (2,0) - (4,0); line (0,-3) - (0,-1); line (0,-3) - (-1,-2); line (0,-3) - (1,-2).",
    // 5 open square
    "F: bar (-2,-2) - (2,2). L: rectangle (-2,-2) - (2,2); line (-4,0) - (-2,0); line (2,0) - "
    "(4,0).",
    // 6 solid square
    "L: bar (-2,-2) - (2,2); line (-4,0) - (-2,0); line (2,0) - (4,0).",
    // 7 open square with chevrons
    "F: bar (-2,-2) - (2,2). L: rectangle (-2,-2) - (2,2); line (-4,0) - (-3,-1); line (-4,0) - "
    "(-3,1); line (-3,0) - (-2,-1); line (-3,0) - (-2,1); line (4,0) - (3,-1); line (4,0) - (3,1); "
    "line (3,0) - (2,-1); line (3,0) - (2,1).",
    // 8 solid square with chevrons
    "L: bar (-2,-2) - (2,2); line (-4,0) - (-3,-1); line (-4,0) - (-3,1); line (-3,0) - (-2,-1); "
    "line (-3,0) - (-2,1); line (4,0) - (3,-1); line (4,0) - (3,1); line (3,0) - (2,-1); line "
    "(3,0) - (2,1).",
    // 9 rectangle with centre line
    "F: bar (-4,-2) - (4,2). L: rectangle (-4,-2) - (4,2); line (-4,0) - (4,0).",
    // 10 rectangle in four cells
    "F: bar (-4,-2) - (4,2). L: rectangle (-4,-2) - (4,2); line (-2,-2) - (-2,2); line (0,-2) - "
    "(0,2); line (2,-2) - (2,2).",
    // 11 four strokes
    "F: bar (-4,-4) - (4,4). L: line (-4,-4) - (-4,4); line (-2,-3) - (-2,3); line (0,-2) - (0,2); "
    "line (2,-1) - (2,1).",
    // 12 small ring
    "F: disc 1 at (0,0). L: circle 1 at (0,0).",
    // 13 dot
    "L: disc 1 at (0,0).",
    // 14 arrowhead
    "F: bar (0,-2) - (4,2). L: line (-4,0) - (0,0); line (0,-2) - (0,2); line (0,-2) - (4,0); line "
    "(0,2) - (4,0).",
    // 15 double ring with two strokes
    "F: disc 4 at (0,0). L: circle 4 at (0,0); circle 3 at (0,0); line (-1,-1) - (1,-1); line "
    "(-1,1) - (1,1).",
    // 16 circle with marked quarter
    "F: disc 4 at (0,0). L: arc 4 from 90 to 360; line (0,0) - (-4,0); line (0,0) - (0,-4).",
    // 17 circle with star
    "F: disc 5 at (0,0). L: circle 5 at (0,0); line (0,0) - (-2,0); line (0,0) - (2,-2); line "
    "(0,0) - (2,2).",
    // 18 circle with triangle
    "F: disc 5 at (0,0). L: circle 5 at (0,0); line (2,-2) - (-2,0); line (2,2) - (2,-2); line "
    "(-2,0) - (2,2).",
    // 19 hook with ring
    "L: arc 2 from 0 to 180; line (-4,0) - (-2,0). F: disc 2 at (2,0). L: circle 2 at (2,0).",
    // 20 three rings
    "F: bar (-4,-4) - (4,4). L: circle 2 at (-2,-2); circle 2 at (2,-2); circle 2 at (0,2).",
    // 21 hump
    "F: disc 2 at (0,0). L: arc 2 from 0 to 180; line (-4,0) - (-2,0); line (2,0) - (4,0).",
};

// The arcs' angles in the four orientations: start and end in degrees.
struct Angles {
    int type;
    int start[4], end[4];
};
const Angles ANGLES[] = {
    {16, {90, 0, -90, -180}, {360, 270, 180, 90}},
    {19, {0, -90, 180, 90}, {180, 90, 360, 270}},
    {21, {0, -90, 180, 90}, {180, 90, 360, 270}},
};

const Angles* anglesOf(int type) {
    for (const Angles& a : ANGLES)
        if (a.type == type) return &a;
    return nullptr;
}

// Draws what the description says with the graphics primitives themselves:
// each point turned a quarter turn clockwise (dx, dy -> -dy, dx) per step of
// the orientation, bar and rectangle corners back into left-top and
// right-bottom order, rows truncated.
void drawFromDescription(int type, int orientation, int x, int y, int s, double aspect, int fill,
                         int lineColour) {
    std::string text = PROGRAMS[type];
    const std::string dash = " - ";  // between the two points of a primitive
    for (size_t at; (at = text.find(dash)) != std::string::npos;)
        text.replace(at, dash.size(), " ");
    for (char& c : text)
        if (c == '(' || c == ')' || c == ',' || c == ';' || c == '.' || c == ':') c = ' ';
    auto turn = [&](int& dx, int& dy) {
        for (int k = 0; k < orientation; ++k) {
            const int t = dx;
            dx = -dy;
            dy = t;
        }
    };
    auto px = [&](int dx) { return x + s * dx; };
    auto py = [&](int dy) { return int(double(y) + aspect * double(s * dy)); };
    std::istringstream in(text);
    std::string word;
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    while (in >> word) {
        if (word == "F" || word == "L") {
            const int colour = word == "F" ? fill : lineColour;
            setfillstyle(SOLID_FILL, colour);
            setcolor(colour);
        } else if (word == "bar" || word == "rectangle" || word == "line") {
            int ax, ay, bx, by;
            in >> ax >> ay >> bx >> by;
            turn(ax, ay);
            turn(bx, by);
            if (word == "line") {
                line(px(ax), py(ay), px(bx), py(by));
                continue;
            }
            const int l = std::min(ax, bx), t = std::min(ay, by), r = std::max(ax, bx),
                      b = std::max(ay, by);
            if (word == "bar")
                bar(px(l), py(t), px(r), py(b));
            else
                rectangle(px(l), py(t), px(r), py(b));
        } else if (word == "disc" || word == "circle") {
            int r, cx, cy;
            std::string at;
            in >> r >> at >> cx >> cy;
            turn(cx, cy);
            if (word == "disc")
                fillellipse(px(cx), py(cy), r * s, int(r * s * aspect));
            else
                circle(px(cx), py(cy), r * s);
        } else if (word == "arc") {
            int r, a0, b0;
            std::string from, to;
            in >> r >> from >> a0 >> to >> b0;
            const Angles* a = anglesOf(type);
            ASSERT_NE(a, nullptr) << type;
            ASSERT_EQ(a->start[0], a0) << type;
            ASSERT_EQ(a->end[0], b0) << type;
            arc(x, y, a->start[orientation], a->end[orientation], r * s);
        } else {
            FAIL() << "type " << type << ": unknown word " << word;
        }
    }
}

}  // namespace

// The angle tables hold exactly the angles of the three arcs.
TEST(SymbolTables, ArcsHaveTheirAnglesInEveryOrientation) {
    for (int type = 0; type < 22; ++type) {
        const Angles* expected = anglesOf(type);
        for (int o = 0; o < 4; ++o) {
            int16_t start = 0, end = 0;
            ASSERT_EQ(symbolAngles(type, o, start, end), expected != nullptr) << type;
            if (!expected) continue;
            EXPECT_EQ(start, expected->start[o]) << "type " << type << " orientation " << o;
            EXPECT_EQ(end, expected->end[o]) << "type " << type << " orientation " << o;
        }
        EXPECT_GT(symbolPointCount(type), 0) << type;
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

// Every type in every orientation, pixel for pixel as its description draws
// it, at the scales of the scheme and of the element strip and on screens
// whose units are not square.
TEST_F(SymbolTest, EveryTypeInEveryOrientationIsItsDescription) {
    const double aspects[] = {view.aspect, 0.75, 1.37};
    for (double aspect : aspects) {
        for (int16_t s : {1, 2, 3, 7}) {
            for (int16_t type = 0; type < 22; ++type) {
                for (int16_t o = 0; o < 4; ++o) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " orientation " << o
                                                    << " scale " << s << " aspect " << aspect);
                    setfillstyle(SOLID_FILL, 0);
                    clearviewport();
                    drawFromDescription(type, o, 300, 200, s, aspect, 1, 14);
                    const std::vector<uint8_t> expected = frame();
                    ASSERT_GT(countColour(14, 0, 0, 639, 479), 0);
                    clearviewport();
                    view.aspect = aspect;
                    drawElementSymbol(type, o, 300, 200, s, 1, 14);
                    view.aspect = aspects[0];
                    if (expected == frame()) continue;
                    int differ = 0, firstX = 0, firstY = 0;
                    for (int y = 0; y < 480; ++y)
                        for (int x = 0; x < 640; ++x)
                            if (expected[size_t(y) * frameWidth() + x] != pixel(x, y) &&
                                !differ++) {
                                firstX = x - 300;
                                firstY = y - 200;
                            }
                    ADD_FAILURE() << differ << " pixels differ, the first at (" << firstX << ", "
                                  << firstY << ") from the grid point";
                }
            }
        }
    }
}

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

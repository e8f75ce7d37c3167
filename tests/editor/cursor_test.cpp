#include "editor/cursor.h"

#include <set>

#include "editor/editor_fixture.h"
#include "editor/scheme_view.h"

namespace {

struct MoveCase {
    const char* what;
    CursorView before;  // first column, first row, cursor column, cursor row, visible columns,
                        // visible rows
    KeyCode key;
    int largestColumn, largestRow;
    CursorView after;
    bool viewMoved;
};

// 39 x 28 cells are visible at scale 2 on the 640 x 480 screen; the page
// steps are 26 columns and 18 rows.
// clang-format off
const MoveCase MOVES[] = {
    {"left at the grid's corner", {1, 1, 1, 1, 39, 28}, KEY_LEFT, 1, 1, {1, 1, 1, 1, 39, 28}, false},
    {"up at the grid's corner", {1, 1, 1, 1, 39, 28}, KEY_UP, 1, 1, {1, 1, 1, 1, 39, 28}, false},
    {"left inside the view", {5, 1, 7, 1, 39, 28}, KEY_LEFT, 1, 1, {5, 1, 6, 1, 39, 28}, false},
    {"left at the first column scrolls", {5, 1, 5, 1, 39, 28}, KEY_LEFT, 1, 1, {4, 1, 4, 1, 39, 28}, true},
    {"up at the first row scrolls", {1, 9, 3, 9, 39, 28}, KEY_UP, 1, 1, {1, 8, 3, 8, 39, 28}, true},
    {"right inside the view", {1, 1, 10, 1, 39, 28}, KEY_RIGHT, 1, 1, {1, 1, 11, 1, 39, 28}, false},
    {"right at the last column scrolls one", {1, 1, 39, 1, 39, 28}, KEY_RIGHT, 1, 1, {2, 1, 40, 1, 39, 28}, true},
    {"down at the last row scrolls one", {1, 1, 1, 28, 39, 28}, KEY_DOWN, 1, 1, {1, 2, 1, 29, 39, 28}, true},
    {"right stops at 254", {216, 1, 254, 1, 39, 28}, KEY_RIGHT, 1, 1, {216, 1, 254, 1, 39, 28}, false},
    {"down stops at 254", {1, 227, 1, 254, 39, 28}, KEY_DOWN, 1, 1, {1, 227, 1, 254, 39, 28}, false},
    {"ctrl-right at the grid's end", {216, 1, 230, 1, 39, 28}, KEY_CTRL_RIGHT, 1, 1, {216, 1, 254, 1, 39, 28},
     false},
    // A smaller scale left the view reaching past 254.
    {"right past the grid after a smaller scale", {240, 1, 254, 1, 39, 28}, KEY_RIGHT, 1, 1,
     {240, 1, 254, 1, 39, 28}, false},
    {"right inside a view past the grid", {240, 1, 250, 1, 39, 28}, KEY_RIGHT, 1, 1, {240, 1, 251, 1, 39, 28},
     false},
    {"ctrl-right in a view past the grid", {240, 1, 245, 1, 39, 28}, KEY_CTRL_RIGHT, 1, 1,
     {240, 1, 254, 1, 39, 28}, false},
    {"pgdn brings a view past the grid back", {1, 240, 1, 245, 39, 28}, KEY_PGDN, 1, 1, {1, 227, 1, 254, 39, 28},
     true},
    {"pgdn with row 254 last", {1, 227, 1, 230, 39, 28}, KEY_PGDN, 1, 1, {1, 227, 1, 254, 39, 28}, false},
    {"pgdn", {1, 1, 1, 3, 39, 28}, KEY_PGDN, 1, 1, {1, 19, 1, 21, 39, 28}, true},
    {"pgdn near the end", {1, 220, 1, 240, 39, 28}, KEY_PGDN, 1, 1, {1, 227, 1, 254, 39, 28}, true},
    {"ctrl-right", {1, 1, 5, 1, 39, 28}, KEY_CTRL_RIGHT, 1, 1, {27, 1, 31, 1, 39, 28}, true},
    {"ctrl-right near the end", {200, 1, 235, 1, 39, 28}, KEY_CTRL_RIGHT, 1, 1, {216, 1, 254, 1, 39, 28}, true},
    {"pgup at the top", {1, 1, 1, 10, 39, 28}, KEY_PGUP, 1, 1, {1, 1, 1, 1, 39, 28}, false},
    {"pgup from row 5", {1, 5, 1, 20, 39, 28}, KEY_PGUP, 1, 1, {1, 1, 1, 2, 39, 28}, true},
    {"pgup from row 5 stops at row 1", {1, 5, 1, 10, 39, 28}, KEY_PGUP, 1, 1, {1, 1, 1, 1, 39, 28}, true},
    {"ctrl-left at the left", {1, 1, 30, 1, 39, 28}, KEY_CTRL_LEFT, 1, 1, {1, 1, 1, 1, 39, 28}, false},
    {"ctrl-left", {30, 1, 40, 1, 39, 28}, KEY_CTRL_LEFT, 1, 1, {4, 1, 14, 1, 39, 28}, true},
    {"home", {50, 3, 60, 4, 39, 28}, KEY_HOME, 1, 1, {1, 3, 1, 4, 39, 28}, true},
    {"home where it is already", {1, 1, 1, 1, 39, 28}, KEY_HOME, 1, 1, {1, 1, 1, 1, 39, 28}, true},
    {"ctrl-pgup", {50, 30, 60, 40, 39, 28}, KEY_CTRL_PGUP, 1, 1, {50, 1, 60, 1, 39, 28}, true},
    {"ctrl-home", {50, 30, 60, 40, 39, 28}, KEY_CTRL_HOME, 1, 1, {1, 1, 1, 1, 39, 28}, true},
    {"end at column 100", {1, 5, 3, 6, 39, 28}, KEY_END, 100, 7, {62, 5, 100, 6, 39, 28}, true},
    {"end on an empty scheme", {30, 5, 40, 6, 39, 28}, KEY_END, 1, 1, {1, 5, 1, 6, 39, 28}, true},
    {"end within the first view", {30, 5, 40, 6, 39, 28}, KEY_END, 38, 1, {1, 5, 38, 6, 39, 28}, true},
    {"end at 39 columns", {1, 5, 3, 6, 39, 28}, KEY_END, 39, 1, {1, 5, 39, 6, 39, 28}, true},
    {"ctrl-pgdn", {3, 1, 4, 2, 39, 28}, KEY_CTRL_PGDN, 100, 50, {3, 23, 4, 50, 39, 28}, true},
    {"ctrl-end", {3, 1, 4, 2, 39, 28}, KEY_CTRL_END, 100, 50, {62, 23, 100, 50, 39, 28}, true},
    {"ctrl-end beyond 254", {3, 1, 4, 2, 39, 28}, KEY_CTRL_END, 255, 255, {217, 228, 255, 255, 39, 28}, true},
    {"not a movement key", {3, 4, 5, 6, 39, 28}, KEY_F1, 100, 100, {3, 4, 5, 6, 39, 28}, false},
};
// clang-format on

bool operator==(const CursorView& a, const CursorView& b) {
    return a.firstColumn == b.firstColumn && a.firstRow == b.firstRow &&
           a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow &&
           a.visibleColumns == b.visibleColumns && a.visibleRows == b.visibleRows;
}

std::string describe(const CursorView& v) {
    return "view " + std::to_string(v.firstColumn) + "," + std::to_string(v.firstRow) + " cursor " +
           std::to_string(v.cursorColumn) + "," + std::to_string(v.cursorRow);
}

}  // namespace

TEST(CursorRules, EveryMovementKeyFollowsItsRule) {
    for (const MoveCase& c : MOVES) {
        const CursorMove move = applyMovementKey(c.before, c.key, c.largestColumn, c.largestRow);
        EXPECT_TRUE(move.result == c.after)
            << c.what << ": got " << describe(move.result) << ", want " << describe(c.after);
        EXPECT_EQ(move.viewMoved, c.viewMoved) << c.what;
    }
}

TEST(CursorRules, ExactlyTheFourteenMovementKeys) {
    const std::set<int> movement{327, 328, 329, 331, 333, 335, 336,
                                 337, 371, 372, 373, 374, 375, 388};
    for (int code = 0; code < 512; ++code)
        EXPECT_EQ(isMovementKey(KeyCode(code)), movement.count(code)) << code;
}

class CursorTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        openView();
    }
    static std::vector<uint8_t> schemeAreaPixels() {
        std::vector<uint8_t> out;
        const ScreenRegion& a = view.schemeArea;
        for (int y = a.top; y <= a.bottom; ++y)
            for (int x = a.left; x <= a.right; ++x) out.push_back(uint8_t(pixel(x, y)));
        return out;
    }
};

// The cross covers exactly one cell across and down and gives back every
// pixel it covered.
TEST_F(CursorTest, CrossIsOneCellAndRestoresWhatItCovered) {
    for (const char* adapter : {"vga", "ega"}) {
        SCOPED_TRACE(adapter);
        openView(adapter);
        addSchemeElement(9, 0, 12, 5, 5);
        addSchemeLine(LINE_KIND_BUS, 10, 1, 5, 20, 5);
        redrawScheme();
        const std::vector<uint8_t> before = frame();
        editor.cursorColumn = 5;
        editor.cursorRow = 5;
        createCursor();
        const PixelPoint p = gridToPixel(5, 5);
        const int hw = view.halfCellWidth, hh = view.halfCellHeight;
        EXPECT_EQ(schemePixel(p.x - hw, p.y), 15);
        EXPECT_EQ(schemePixel(p.x + hw, p.y), 15);
        EXPECT_EQ(schemePixel(p.x, p.y - hh), 15);
        EXPECT_EQ(schemePixel(p.x, p.y + hh), 15);
        EXPECT_NE(schemePixel(p.x + hw + 1, p.y), 15);
        EXPECT_NE(schemePixel(p.x, p.y + hh + 1), 15);
        EXPECT_NE(schemePixel(p.x + 1, p.y + 1), 15);
        destroyCursor();
        EXPECT_TRUE(before == frame());
        closegraph();
        clearScheme();
    }
}

// A move inside the view changes only the pixels of the two crosses; a move
// that scrolls, and every jump key, redraws the area and the status line.
TEST_F(CursorTest, OnlyViewMovesRedraw) {
    addSchemeElement(6, 0, 12, 3, 3);
    redrawScheme();
    drawStatusLine();
    createCursor();
    putpixel(300, 300, 4);  // a stray pixel that only a redraw clears
    const std::vector<uint8_t> start = schemeAreaPixels();

    moveCursor(KEY_RIGHT);
    moveCursor(KEY_DOWN);
    EXPECT_EQ(editor.cursorColumn, 2);
    EXPECT_EQ(editor.cursorRow, 2);
    EXPECT_EQ(schemePixel(300, 300), 4);
    moveCursor(KEY_LEFT);
    moveCursor(KEY_UP);
    EXPECT_TRUE(start == schemeAreaPixels());

    moveCursor(KEY_HOME);  // nothing moves, yet it redraws
    EXPECT_EQ(schemePixel(300, 300), 0);

    putpixel(300, 300, 4);
    const std::vector<uint8_t> status(frameBuffer(), frameBuffer() + 640 * 9);
    editor.cursorColumn = 39;
    moveCursor(KEY_RIGHT);
    EXPECT_EQ(view.firstColumn, 2);
    EXPECT_EQ(editor.cursorColumn, 40);
    EXPECT_EQ(schemePixel(300, 300), 0);
    EXPECT_FALSE(status == std::vector<uint8_t>(frameBuffer(), frameBuffer() + 640 * 9));
    destroyCursor();
}

TEST_F(CursorTest, EndJumpsToTheLargestUsedColumn) {
    addSchemeElement(6, 0, 12, 100, 3);
    createCursor();
    moveCursor(KEY_END);
    EXPECT_EQ(view.firstColumn, 62);
    EXPECT_EQ(editor.cursorColumn, 100);
    EXPECT_EQ(editor.cursorRow, 1);
    moveCursor(KEY_CTRL_HOME);
    EXPECT_EQ(view.firstColumn, 1);
    destroyCursor();
}

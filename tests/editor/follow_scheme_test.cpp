// A scheme that another copy holds is shown here and follows that copy's
// saves between keys: the cursor and the view stay on their grid points, a
// menu open while a save lands stays, a damaged file keeps the last good
// scheme with a note in the title, and the scheme let go is offered for
// work.
#include <ctime>
#include <filesystem>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "platform/files.h"
#include "support/file_images.h"

namespace fs = std::filesystem;

namespace {

const char* const LOCK_FILE = ".substations-lock-7.emp";

std::string drawing(int elements) {
    Scheme s{};
    for (int i = 0; i < elements; ++i) s.elements[s.elementCount++] = {9, 1, 12, uint8_t(4 + i), 4};
    return schemeBytes(s);
}

class FollowScheme : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        writeFile("7.emp", drawing(1));
        writeFile(LOCK_FILE, "substations-lock\nuser=ivanov\nhost=pc-2\nsince=" +
                                 std::to_string(std::time(nullptr) - 60) +
                                 "\npid=4242\nstart=3\nmachine=3d1219c7\nsystem=linux\n");
        // The box that names the holder, no to taking it over, the box that
        // says it is only shown.
        keys("<Esc><Esc><Esc>");
    }
    void TearDown() override {
        forgetUnreadableDataFiles();
        EditorTest::TearDown();
    }
    void saveElsewhere(const std::string& bytes) {
        writeFile("7.emp.new", bytes);
        fs::rename("7.emp.new", "7.emp");
    }
    struct Seen {
        int elements = -1, column = 0, row = 0, firstColumn = 0, firstRow = 0;
        std::string title;
    };
    void lookNow(Seen& seen) {
        backend.during([this, &seen] {
            seen = {scheme.elementCount, editor.cursorColumn,
                    editor.cursorRow,    view.firstColumn,
                    view.firstRow,       backend.titles.empty() ? "" : backend.titles.back()};
        });
    }
    static bool has(const std::string& text, const char8_t* part) {
        return text.find(reinterpret_cast<const char*>(part)) != std::string::npos;
    }
};

}  // namespace

TEST_F(FollowScheme, AnotherCopysSaveShowsWithTheCursorAndViewOnTheirGridPoints) {
    keys("<Right><Right><Down><c-Right>");
    backend.waitMs(100);
    Seen before, after;
    lookNow(before);
    backend.during([this] { saveElsewhere(drawing(3)); });
    backend.waitMs(1500);
    lookNow(after);
    keys("<Esc>");
    EXPECT_EQ(editScheme(STATION, "7.emp"), 1);
    EXPECT_EQ(before.elements, 1);
    EXPECT_EQ(after.elements, 3);
    EXPECT_EQ(after.column, before.column);
    EXPECT_EQ(after.row, before.row);
    EXPECT_EQ(after.firstColumn, before.firstColumn);
    EXPECT_EQ(after.firstRow, before.firstRow);
    EXPECT_TRUE(has(after.title, u8"только просмотр, обновлено ")) << after.title;
    EXPECT_EQ(firstDifference(readFile("7.emp"), drawing(3)), "") << "nothing written";
}

// What is open over the scheme while a save lands stays open; the new
// version shows once it is closed.
TEST_F(FollowScheme, AMenuOrCardOpenWhileASaveLandsStaysAndTheSchemeComesWhenItCloses) {
    const struct {
        const char* what;
        const char* open;
    } cases[] = {
        {"the screen's menu", "<F9>"},
        {"the element's card", "<Right><Right><Right><Down><Down><Down><Enter>"},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        keys(c.open);
        backend.waitMs(100);
        backend.during([this] { saveElsewhere(drawing(2)); });
        backend.waitMs(3000);
        Seen open, closed;
        lookNow(open);
        keys("<Esc>");
        backend.waitMs(1500);
        lookNow(closed);
        keys("<Esc>");
        editScheme(STATION, "7.emp");
        EXPECT_EQ(open.elements, 1);
        EXPECT_EQ(closed.elements, 2);
        EXPECT_EQ(firstDifference(readFile("7.emp"), drawing(2)), "") << "nothing written";
    }
}

TEST_F(FollowScheme, ADamagedFileKeepsTheLastGoodScheme) {
    backend.waitMs(100);
    backend.during([this] { saveElsewhere(drawing(2).substr(0, 9)); });
    backend.waitMs(2500);
    Seen spoilt;
    lookNow(spoilt);
    keys("<Esc>");
    EXPECT_EQ(editScheme(STATION, "7.emp"), 1);
    EXPECT_EQ(spoilt.elements, 1);
    EXPECT_TRUE(has(spoilt.title, u8"повреждён")) << spoilt.title;
    EXPECT_EQ(readFile("7.emp"), drawing(2).substr(0, 9)) << "nothing written";
}

TEST_F(FollowScheme, ALetGoSchemeIsOfferedAndTakenForWork) {
    backend.waitMs(100);
    backend.during([this] {
        saveElsewhere(drawing(2));
        fs::remove(LOCK_FILE);
    });
    backend.waitMs(1500);
    keys("д"_cp);
    backend.waitMs(100);
    Seen taken;
    lookNow(taken);
    bool lockedHere = false;
    backend.during([&] {
        lockedHere = fileExists(LOCK_FILE) && readFile(LOCK_FILE).find("pc-2") == std::string::npos;
    });
    keys("<Esc>");
    EXPECT_EQ(editScheme(STATION, "7.emp"), 1);
    EXPECT_EQ(taken.elements, 2);
    EXPECT_FALSE(has(taken.title, u8"только просмотр")) << taken.title;
    EXPECT_TRUE(lockedHere);
    EXPECT_FALSE(fileExists(LOCK_FILE)) << "let go at Esc";
}

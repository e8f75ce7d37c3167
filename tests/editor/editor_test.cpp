#include "editor/editor.h"

#include <cerrno>
#include <filesystem>

#include "editor/editor_fixture.h"
#include "graphui/graph_menu.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "platform/utf8_literal.h"
#include "support/faulty_file_ops.h"

namespace {

bool textScreenShows(const char* text) {
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int column = 0; column < 80; ++column) line += char(textScreen[row][column].ch);
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

class EditorLoopTest : public EditorTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        EditorTest::TearDown();
    }
    int16_t edit() { return editScheme(STATION, "7.emp"); }
    // Takes a picture of the screen whenever a key is read.
    void recordScreens() {
        backend.onKeyRead([this](KeyCode) {
            screens.push_back(graphicsActive() ? frame() : std::vector<uint8_t>{});
        });
    }
    std::vector<std::vector<uint8_t>> screens;
};

TEST_F(EditorLoopTest, EscOnAnUntouchedSchemeWritesItAndSetsTheTitles) {
    keys("<Esc>");
    EXPECT_EQ(edit(), 1);
    EXPECT_EQ(readFile("7.emp"), std::string(8, '\0'));
    EXPECT_FALSE(graphicsActive());
    const std::string editing = u8s(u8"Южная — Схема электрических цепей");
    const std::string program = u8s(u8"Схема электрических цепей");
    ASSERT_EQ(backend.titles.size(), 3u);
    EXPECT_EQ(backend.titles[0], editing);
    EXPECT_EQ(backend.titles[2], program);
}

TEST_F(EditorLoopTest, KeysTypedAheadAreDropped) {
    keys("<Right>");
    backend.typeAhead("<Right><Right><Down>");
    keys("<Esc>");
    EXPECT_EQ(edit(), 1);
    EXPECT_EQ(editor.cursorColumn, 2);
    EXPECT_EQ(editor.cursorRow, 1);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

TEST_F(EditorLoopTest, AnUnreadableSchemeIsReportedAndNotWritten) {
    const std::string content = std::string(2, '\0') + std::string("\x01\x00", 2) +
                                std::string(6, '\x05') + std::string(4, '\0');
    writeFile("7.emp", content);
    FaultyFileOps files = FaultyFileOps::failingEvery(FaultyFileOps::READ);  // as a dropped share
    setFileOps(&files);
    recordScreens();
    keys("<Esc>");  // closes the error box
    EXPECT_EQ(edit(), 0);
    EXPECT_FALSE(graphicsActive());
    EXPECT_TRUE(files.logOf(FaultyFileOps::WRITE).empty());
    EXPECT_TRUE(files.logOf(FaultyFileOps::RENAME).empty());
    EXPECT_EQ(readFile("7.emp"), content);
    EXPECT_TRUE(dataFileUnreadable("7.emp"));
    forgetUnreadableDataFiles();

    // What was shown is the graphics error box with the reading error over
    // the freshly laid out screen.
    ASSERT_EQ(screens.size(), 1u);
    const std::vector<uint8_t> shown = screens[0];
    setFileOps(nullptr);
    screens.clear();
    keys("<Esc>");
    setenv("SUBSTATIONS_ADAPTER", "vga", 1);
    ASSERT_EQ(startGraphics(STATION), 1);
    graphErrorBox("Чтения схемы"_cp);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(shown == screens[0]);
    EXPECT_FALSE(shown == frame());  // the box has closed: it was on the screen
}

TEST_F(EditorLoopTest, WithoutAnAdapterTheTextScreenSaysSo) {
    setenv("SUBSTATIONS_ADAPTER", "none", 1);
    bool shown = false;
    backend.onKeyRead(
        [&](KeyCode) { shown = shown || textScreenShows("Требуется EGA/VGA адаптер"_cp); });
    keys("<Esc>");
    EXPECT_EQ(edit(), 0);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(graphicsActive());
    EXPECT_FALSE(fileExists("7.emp"));
    EXPECT_TRUE(backend.titles.empty());
}

TEST_F(EditorLoopTest, AFailedWriteIsReportedInTextMode) {
    struct NoRename : FileOps {
        int rename(const char*, const char*) override {
            errno = EIO;
            return -1;
        }
    } files;
    setFileOps(&files);
    bool shown = false;
    backend.onKeyRead([&](KeyCode) {
        shown = shown || (!graphicsActive() && textScreenShows("Записи схемы"_cp));
    });
    keys("<Esc><Esc>");
    EXPECT_EQ(edit(), 0);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(fileExists("7.emp"));
}

// Esc in either command menu closes it and leaves the screen as it was.
TEST_F(EditorLoopTest, EscInTheCommandMenusChangesNothing) {
    writeFile("7.emp", std::string("\x01\x00\x06\x00\x0C\x03\x03", 7) + std::string(6, '\0'));
    recordScreens();
    keys("<Ins><Esc><Del><Esc><F5>x<Esc>");
    EXPECT_EQ(edit(), 1);
    ASSERT_EQ(screens.size(), 7u);
    EXPECT_FALSE(screens[0] == screens[1]);  // the menus were open
    EXPECT_FALSE(screens[0] == screens[3]);
    EXPECT_FALSE(screens[1] == screens[3]);
    EXPECT_TRUE(screens[0] == screens[2]);
    EXPECT_TRUE(screens[0] == screens[4]);
    EXPECT_TRUE(screens[0] == screens[6]);
    EXPECT_EQ(readFile("7.emp"),
              std::string("\x01\x00\x06\x00\x0C\x03\x03", 7) + std::string(6, '\0'));
}

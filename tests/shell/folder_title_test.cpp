// The main screen's window title: the folder's own name, what a view-only
// copy and an empty register add to it, and the substation named while its
// deletion is asked.
#include "shell/folder_title.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "editor/editor.h"
#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/test_support.h"

namespace {

class FolderTitle : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        // A path made from char8_t is UTF-8 on every system.
        const std::filesystem::path own = folder / std::filesystem::path(u8"ПЭС-2");
        std::filesystem::create_directory(own);
        std::filesystem::current_path(own);
        stationTable = StationTable{};
        // What a register shown only in an earlier test of this run put
        // into the title goes (the tests of a program run in one process
        // under Wine).
        setDataFolderTitleNote(nullptr);
    }
    void TearDown() override {
        schemesViewOnly = false;
        std::filesystem::current_path(folder);
        SystemTest::TearDown();
    }
};

}  // namespace

TEST_F(FolderTitle, NamesTheFolderNotItsPathAndSaysWhatTheCopyMayDo) {
    const std::string hint = u8s(u8", пусто: Ins добавляет подстанцию");
    struct Case {
        const char* name;
        int16_t stations;
        bool viewOnly, registerRead;
        std::string start;  // what the title begins with
    };
    const Case cases[] = {
        {"a filled register", 3, false, true, u8s(u8"ПЭС-2 — Схема электрических цепей")},
        {"a view-only copy", 3, true, true,
         u8s(u8"ПЭС-2, только просмотр — Схема электрических цепей")},
        {"an empty register: what to press", 0, false, true, u8s(u8"ПЭС-2") + hint},
        {"before the register is read, no hint", 0, false, false,
         u8s(u8"ПЭС-2 — Схема электрических цепей")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stationTable.count = c.stations;
        schemesViewOnly = c.viewOnly;
        const std::string title = dataFolderTitleText(c.registerRead);
        EXPECT_EQ(title.substr(0, c.start.size()), c.start);
        const std::string program = u8s(u8"Схема электрических цепей");
        EXPECT_EQ(title.substr(title.size() - program.size()), program);
    }
}

// While "Удалять подстанцию ?" is asked, the title names the substation's
// number and name; after the answer, the folder again.
TEST_F(FolderTitle, TheDeleteQuestionNamesTheSubstation) {
    StationTable t{};
    t.count = 2;
    t.rows[0].id = 4;
    std::strcpy(t.rows[0].name, "Северная"_cp);
    t.rows[1].id = 9;
    std::strcpy(t.rows[1].name, "Южная"_cp);
    uint8_t bytes[STATION_FILE_SIZE];
    encodeStationTable(t, bytes);
    // The data folder is the current directory.
    std::ofstream("stations.x", std::ios::binary)
        .write(reinterpret_cast<char*>(bytes), sizeof bytes);
    std::string asked;
    backend.onKeyRead([&](KeyCode key) {
        if (key == KEY_SMALL_EN) asked = backend.titles.back();
    });
    keys("<Down><Del>н<Esc>"_cp);
    runProgram();
    const std::string question =
        u8s(u8"ПЭС-2, удалить подстанцию № 9 «Южная»? — Схема электрических цепей");
    const std::string after = u8s(u8"ПЭС-2 — Схема электрических цепей");
    EXPECT_EQ(asked, question);
    EXPECT_EQ(backend.titles.back(), after);
}

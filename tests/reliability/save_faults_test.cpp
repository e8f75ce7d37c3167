// Every save of the program, the register's at exit and the scheme's when the
// editor closes, with each of its system calls failed in turn by a full disk
// and by an I/O error, until the save gets through: the old file stays byte
// for byte, the user is shown the save's message, nothing reports success,
// and no temporary file is left behind.
#include <map>

#include "editor/editor.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/graphics.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

bool textScreenShows(const char* text) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        std::string line;
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            line += char(textScreen[row][column].ch);
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

class SaveFaults : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        if (graphicsActive()) closegraph();
        SystemTest::TearDown();
    }

    struct Outcome {
        bool completed;  // the save made all its calls without the failed one
        int16_t result;
        bool messageShown;
    };

    // Plays the keys; the file calls are counted and failed only from the
    // key `armAt` on (the one that starts the save) until the next key, which
    // is the error box's if the save failed.
    Outcome play(const char* script, size_t armAt, const char* message, FaultyFileOps& ops,
                 int16_t (*run)()) {
        ops.armed = false;
        size_t read = 0;
        bool shown = false;
        backend.onKeyRead([&](KeyCode) {
            if (read == armAt + 1) shown = textScreenShows(message);
            ops.armed = read == armAt;
            ++read;
        });
        keys(script);
        setFileOps(&ops);
        const int16_t result = run();
        setFileOps(nullptr);
        backend.onKeyRead(nullptr);
        const bool completed = read == armAt + 1;  // the box never asked for its key
        if (completed) {
            EXPECT_EQ(backend.keysLeft(), 1u);
        }
        while (backend.keysLeft() > 0) backend.readKeystroke();
        return {completed, result, shown};
    }
};

}  // namespace

TEST_F(SaveFaults, EveryFailedCallOfEverySaveKeepsTheOldFile) {
    const std::string oldRegister = registerBytes({{1, "Северная"_cp}, {4, "Южная"_cp}});
    Scheme old{};
    old.elementCount = 1;
    old.elements[0] = {3, 1, 9, 5, 5};
    old.lineCount = 1;
    old.lines[0] = {LINE_KIND_BUS, 4, 2, 2, 8, 2};
    const std::string oldScheme = schemeBytes(old);
    const std::string none;  // the file did not exist before

    struct Save {
        const char* file;
        const std::string& old;
        const char* script;  // makes a change, then starts the save; one more key for the box
        size_t armAt;
        const char* message;
        int16_t (*run)();
    } saves[] = {
        // A new substation writes the register at once, so the change that
        // only the exit save writes is the bar's move.
        {"stations.x", oldRegister, "<Down><Esc><Esc>", 1, "Ошибка записи списка подстанций"_cp,
         [] { return int16_t(runProgram() == 0); }},
        {"1.emp", oldScheme, "<F1><Enter><Esc><Esc>", 2, "Записи схемы"_cp,
         [] { return editScheme("Северная"_cp, "1.emp"); }},
        {"2.emp", none, "<F1><Enter><Esc><Esc>", 2, "Записи схемы"_cp,
         [] { return editScheme("Южная"_cp, "2.emp"); }},
    };

    int tried = 0;
    int notKept = 0;  // injection points after which a file or the box was not as it must be
    std::map<std::string, int> failedCalls;
    for (const Save& save : saves) {
        for (int error : {ENOSPC, EIO}) {
            for (int k = 1;; ++k) {
                SCOPED_TRACE(std::string(save.file) + ", " + std::strerror(error) + ", call " +
                             std::to_string(k));
                writeFile("stations.x", oldRegister);
                writeFile("1.emp", oldScheme);
                stationTable = StationTable{};
                FaultyFileOps ops(k, error);
                const Outcome outcome = play(save.script, save.armAt, save.message, ops, save.run);
                if (outcome.completed) {
                    EXPECT_TRUE(fileExists(save.file));
                    EXPECT_NE(readFile(save.file), save.old);
                    std::filesystem::remove(folder / "2.emp");
                    EXPECT_EQ(dataFolderNames(folder),
                              (std::vector<std::string>{"1.emp", "stations.x"}));
                    EXPECT_GT(k, ops.calls);
                    EXPECT_EQ(outcome.result, 1);
                    break;
                }
                ++tried;
                ++failedCalls[ops.failedCall];
                const bool kept =
                    dataFolderNames(folder) == std::vector<std::string>{"1.emp", "stations.x"} &&
                    readFile("stations.x") == oldRegister && readFile("1.emp") == oldScheme &&
                    outcome.messageShown;
                if (!kept) ++notKept;
                EXPECT_EQ(dataFolderNames(folder),
                          (std::vector<std::string>{"1.emp", "stations.x"}));
                EXPECT_EQ(readFile("stations.x"), oldRegister);
                EXPECT_EQ(readFile("1.emp"), oldScheme);
                EXPECT_TRUE(outcome.messageShown);
                // The register's exit has no result of its own: the program
                // ends as it always does, the box was its word.
                if (std::string(save.file) != "stations.x") {
                    EXPECT_EQ(outcome.result, 0);
                }
            }
        }
    }
    std::string calls;
    for (const auto& [name, n] : failedCalls) calls += " " + name + " " + std::to_string(n);
    EXPECT_GE(tried, 50);
    figure("save fault injection: " + std::to_string(tried) + " injection points tried (" +
           calls.substr(1) + "), the old files not kept after " + std::to_string(notKept));
}

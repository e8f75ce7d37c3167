// The whole program on a data folder that misbehaves as shares and copied
// folders do: files that stop answering, files that read but may not be
// written, another PC's copy holding the register, a Del that cannot be
// finished, and damaged registers. Nothing read in part or not at all is ever
// written, and what was not written is said.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "editor/editor.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/file_policy.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/faulty_file_ops.h"
#include "support/file_images.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

class SharedFolder : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        schemeSaveFailed = false;
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }
    // Runs the program with the keys; everything the screen showed, and the
    // exit status. `onKey` is told of each key read (from 1), before the
    // program acts on it.
    std::string run(const char* script, int* status = nullptr,
                    const std::function<void(int)>& onKey = {}) {
        std::string seen;
        int read = 0;
        backend.onKeyRead([&](KeyCode) {
            for (int row = 1; row <= SCREEN_ROWS; ++row) seen += screenText(row) + "\n";
            if (onKey) onKey(++read);
        });
        keys(script);
        stationTable = StationTable{};
        int result;
        {
            QuietStdout quiet;
            result = runProgram();
        }
        backend.onKeyRead(nullptr);
        EXPECT_EQ(backend.keysLeft(), 0u) << script;
        if (status) *status = result;
        return seen;
    }
    static bool shows(const std::string& seen, const char* text) {
        return seen.find(text) != std::string::npos;
    }
    static Scheme oneElement() {
        Scheme s{};
        s.elementCount = 1;
        s.elements[0] = {3, 1, 9, 5, 5};
        return s;
    }
};

TEST_F(SharedFolder, ARegisterThatStopsAnsweringIsNeverWrittenAndTheExitSaysSo) {
    const std::string theirs = registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}});
    writeFile("stations.x", theirs);
    for (int error : {EIO, ETIMEDOUT, ESTALE, ENOTCONN, EACCES}) {
        // The share is out at the start and back by the first key: every
        // save after it would succeed.
        FaultyFileOps share(0, error);
        share.dropOut();
        setFileOps(&share);
        int status = 0;
        // The box, a new substation, and the exit's box.
        const std::string seen =
            run("<Esc><Ins>Новая<Enter><Esc><Esc>"_cp, &status, [&](int) { share.comeBack(); });
        setFileOps(nullptr);
        EXPECT_TRUE(shows(seen, "Список подстанций не читается"_cp)) << error;
        EXPECT_FALSE(shows(seen, "Создавать новый"_cp)) << error;
        EXPECT_TRUE(shows(seen, "Не прочитаны и потому не записаны:"_cp)) << error;
        EXPECT_EQ(status, EXIT_SAVE_FAILED) << error;
        EXPECT_EQ(readFile("stations.x"), theirs) << error;
        EXPECT_EQ(folderContents(folder), std::vector<std::string>{"stations.x"}) << error;
        forgetUnreadableDataFiles();
    }
}

TEST_F(SharedFolder, ASchemeThatCannotBeReadIsNeitherOpenedEmptyNorWritten) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    const std::string drawn = schemeBytes(oneElement());
    writeFile("1.emp", drawn);
    // The share drops out as Enter opens the scheme and is back by the next
    // key.
    FaultyFileOps share(0, ENOTCONN);
    setFileOps(&share);
    int status = 0;
    // Enter: the editor's reading error; Esc leaves; the exit's box.
    const std::string seen = run("<Enter><Esc><Esc><Esc>", &status, [&](int read) {
        if (read == 1) share.dropOut();
        if (read == 2) share.comeBack();
    });
    EXPECT_TRUE(shows(seen, "1.emp"));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_EQ(readFile("1.emp"), drawn);

    // A read that fails part way, the share back at once: the close that
    // follows succeeds.
    forgetUnreadableDataFiles();
    FaultyFileOps reads =
        FaultyFileOps::droppingOutAt(1, EIO, FaultyFileOps::bit(FaultyFileOps::READ), 1);
    setFileOps(&reads);
    EXPECT_EQ(loadScheme("1.emp"), 0);
    EXPECT_EQ(reads.failedCall, "read");
    EXPECT_TRUE(dataFileUnreadable("1.emp"));
    EXPECT_FALSE(reads.out());
    EXPECT_EQ(saveScheme("1.emp"), 0);
    EXPECT_EQ(deleteDataFile("1.emp"), 0);
    setFileOps(nullptr);
    EXPECT_EQ(readFile("1.emp"), drawn);
}

TEST_F(SharedFolder, ReadOnlyDataIsShownAndNeverWritten) {
    const std::string reg = registerBytes({{1, "Северная"_cp}});
    const std::string drawn = schemeBytes(oneElement());
    writeFile("stations.x", reg);
    writeFile("1.emp", drawn);
    ::chmod("stations.x", 0444);
    int status = 0;
    // The box at the start; the rows are shown; Ins adds in memory only; Esc
    // and the box that says the change was not written.
    std::string seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>"_cp, &status);
    EXPECT_TRUE(shows(seen, "Список подстанций только для чтения"_cp));
    EXPECT_FALSE(shows(seen, "Создавать новый"_cp));
    EXPECT_TRUE(shows(seen, "Северная"_cp));
    EXPECT_TRUE(shows(seen, "файл только для чтения"_cp));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_EQ(readFile("stations.x"), reg);
    ASSERT_FALSE(backend.titles.empty());
    EXPECT_NE(backend.titles.back().find(reinterpret_cast<const char*>(u8"только просмотр")),
              std::string::npos);

    // A read-only scheme: shown with its element, the change not written.
    ::chmod("stations.x", 0644);
    ::chmod("1.emp", 0444);
    seen = run("<Enter><Esc><F1><Enter><Esc><Esc><Esc>", &status);
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_TRUE(shows(seen, "Схема не записана"_cp));
    EXPECT_EQ(readFile("1.emp"), drawn);
    bool titled = false;
    for (const std::string& title : backend.titles)
        titled |= title.find(reinterpret_cast<const char*>(u8"Северная, только просмотр")) !=
                  std::string::npos;
    EXPECT_TRUE(titled);
    EXPECT_EQ(folderContents(folder), (std::vector<std::string>{"1.emp", "stations.x"}));
}

TEST_F(SharedFolder, AnotherPcsCopyIsNamedAndCanBeTakenOver) {
    const std::string theirs = registerBytes({{1, "Северная"_cp}});
    writeFile("stations.x", theirs);
    const std::string otherPc = file_policy::lockFileText({"petrov", "pc-2", 1766609025, 4242, 99});
    writeFile(".substations-lock-stations.x", otherPc);

    // Н: only shown; the change is not written, the other's lock stays.
    int status = 0;
    std::string seen = run("<Esc>н<Del>д<Esc><Esc>"_cp, &status);
    EXPECT_TRUE(shows(seen, "petrov, ПК pc-2, с "_cp));
    EXPECT_TRUE(shows(seen, "Взять список подстанций?"_cp));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_EQ(readFile("stations.x"), theirs);
    EXPECT_EQ(readFile(".substations-lock-stations.x"), otherPc);

    // Д: this copy has the register now, writes it, and lets go at the exit.
    seen = run("<Esc>д<Del>д<Esc>"_cp, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stationTable.count, 0);
    EXPECT_NE(readFile("stations.x"), theirs);
    EXPECT_EQ(folderContents(folder), std::vector<std::string>{"stations.x"});
}

TEST_F(SharedFolder, ASchemeTakenOverWhileItIsEditedIsNotWritten) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    const std::string drawn = schemeBytes(oneElement());
    writeFile("1.emp", drawn);
    const std::string otherPc = file_policy::lockFileText({"petrov", "pc-2", 1766609025, 4242, 99});
    // Enter, an element placed, and before Esc another PC's copy takes the
    // scheme over; the box that says so, and the exit.
    keys("<Enter><F1><Enter><Esc><Esc><Esc>");
    int read = 0;
    std::string seen;
    backend.onKeyRead([&](KeyCode) {
        if (++read == 4) writeFile(".substations-lock-1.emp", otherPc);
        for (int row = 1; row <= SCREEN_ROWS; ++row) seen += screenText(row) + "\n";
    });
    stationTable = StationTable{};
    int status;
    {
        QuietStdout quiet;
        status = runProgram();
    }
    backend.onKeyRead(nullptr);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_TRUE(shows(seen, "её взяла другая копия программы"_cp));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_EQ(readFile("1.emp"), drawn);
    EXPECT_EQ(readFile(".substations-lock-1.emp"), otherPc);
}

TEST_F(SharedFolder, DelKeepsTheSchemeAsideOrKeepsTheRow) {
    const std::string drawn = schemeBytes(oneElement());
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}}));
    writeFile("1.emp", drawn);
    writeFile("1.bak", "older");
    run("<Del>д<Esc>"_cp);
    EXPECT_EQ(readFile("1.b01"), drawn);  // mended by a rename back
    EXPECT_EQ(readFile("1.bak"), "older");
    EXPECT_FALSE(fileExists("1.emp"));

    // The scheme cannot be moved (a folder that takes no new names): the
    // row comes back and is written back, with a message.
    writeFile("2.emp", drawn);
    FaultyFileOps share = FaultyFileOps::failingEvery(FaultyFileOps::RENAME, EACCES);
    share.only = [](const std::string& from) {
        return from.size() > 4 && from.compare(from.size() - 4, 4, ".emp") == 0;
    };
    setFileOps(&share);
    int status = 0;
    const std::string seen = run("<Del>д<Esc><Esc>"_cp, &status);
    EXPECT_TRUE(shows(seen, "подстанция не удалена"_cp));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stationTable.count, 1);
    EXPECT_EQ(readFile("2.emp"), drawn);
    setFileOps(nullptr);
    const std::string bytes = readFile("stations.x");
    ASSERT_EQ(bytes.size(), size_t(STATION_FILE_SIZE));
    StationTable t{};
    decodeStationTable(reinterpret_cast<const uint8_t*>(bytes.data()), t);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.rows[0].id, 2);
}

TEST_F(SharedFolder, DamagedRegistersNeverLoseASchemeThatARowNames) {
    // Two rows of one number: deleting one keeps the scheme the other names.
    const std::string drawn = schemeBytes(oneElement());
    writeFile("stations.x", registerBytes({{3, "Первая"_cp}, {3, "Вторая"_cp}}));
    writeFile("3.emp", drawn);
    run("<Del>д<Esc>"_cp);
    EXPECT_EQ(readFile("3.emp"), drawn);
    EXPECT_EQ(folderContents(folder), (std::vector<std::string>{"3.emp", "stations.x"}));

    // Leftovers 1.emp and 1.EMP that no row names: a new substation 1 takes
    // neither, both are kept aside, and its editor opens empty.
    writeFile("stations.x", registerBytes({{3, "Вторая"_cp}}));
    writeFile("1.emp", drawn);
    writeFile("1.EMP", drawn);
    run("<Ins>Новая<Enter><Enter><Esc><Esc>"_cp);
    EXPECT_FALSE(fileExists("1.EMP"));
    EXPECT_EQ(readFile("1.bak"), drawn);
    EXPECT_EQ(readFile("1.b01"), drawn);
    EXPECT_EQ(scheme.elementCount, 0);
}

}  // namespace

// The whole program on a data folder that misbehaves as shares and copied
// folders do: files that stop answering, files that read but may not be
// written, another PC's copy holding the register, a Del that cannot be
// finished, and damaged registers. Nothing read in part or not at all is ever
// written, and what was not written is said.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "editor/editor.h"
#include "platform/console.h"
#include "platform/file_policy.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

// Answers chosen calls with an error, as a share that has dropped out does.
class DroppedShare : public FileOps {
  public:
    int lookError = 0;    // for a look at `name`
    int readError = 0;    // for every read
    int renameError = 0;  // for a rename whose source ends in ".emp"
    std::string name;
    int lookAt(const char* path, FileLook& look) override {
        if (lookError && name == path) {
            errno = lookError;
            return -1;
        }
        return FileOps::lookAt(path, look);
    }
    long read(int fd, void* buffer, size_t length) override {
        if (readError) {
            errno = readError;
            return -1;
        }
        return FileOps::read(fd, buffer, length);
    }
    int rename(const char* from, const char* to) override {
        const size_t n = std::strlen(from);
        if (renameError && n > 4 && std::strcmp(from + n - 4, ".emp") == 0) {
            errno = renameError;
            return -1;
        }
        return FileOps::rename(from, to);
    }
};

class SharedFolder : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        schemeSaveFailed = false;
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }
    // Runs the program with the keys; everything the screen showed, and the
    // exit status.
    std::string run(const char* script, int* status = nullptr) {
        std::string seen;
        backend.onKeyRead([&](KeyCode) {
            for (int row = 1; row <= SCREEN_ROWS; ++row) seen += screenText(row) + "\n";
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
    const std::string theirs = registerImage({{1, "Северная"}, {2, "Южная"}});
    writeFile("stations.x", theirs);
    for (int error : {EIO, ETIMEDOUT, ESTALE, ENOTCONN, EACCES}) {
        DroppedShare share;
        share.lookError = error;
        share.name = "stations.x";
        setFileOps(&share);
        int status = 0;
        // The box, a new substation, and the exit's box.
        const std::string seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>", &status);
        setFileOps(nullptr);
        EXPECT_TRUE(shows(seen, "Список подстанций не читается")) << error;
        EXPECT_FALSE(shows(seen, "Создавать новый")) << error;
        EXPECT_TRUE(shows(seen, "Не прочитаны и потому не записаны:")) << error;
        EXPECT_EQ(status, EXIT_SAVE_FAILED) << error;
        EXPECT_EQ(readFile("stations.x"), theirs) << error;
        EXPECT_EQ(folderContents(folder), std::vector<std::string>{"stations.x"}) << error;
    }
}

TEST_F(SharedFolder, ASchemeThatCannotBeReadIsNeitherOpenedEmptyNorWritten) {
    writeFile("stations.x", registerImage({{1, "Северная"}}));
    const std::string drawn = schemeImage(oneElement());
    writeFile("1.emp", drawn);
    DroppedShare share;
    share.lookError = EIO;
    share.name = "1.emp";
    setFileOps(&share);
    int status = 0;
    // Enter: the editor's reading error; Esc leaves; the exit's box.
    const std::string seen = run("<Enter><Esc><Esc><Esc>", &status);
    EXPECT_TRUE(shows(seen, "1.emp"));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_EQ(readFile("1.emp"), drawn);

    // A read that fails part way is the same.
    forgetUnreadableDataFiles();
    DroppedShare reads;
    reads.readError = EIO;
    setFileOps(&reads);
    EXPECT_EQ(loadScheme("1.emp"), 0);
    EXPECT_TRUE(dataFileUnreadable("1.emp"));
    EXPECT_EQ(saveScheme("1.emp"), 0);
    EXPECT_EQ(deleteDataFile("1.emp"), 0);
    setFileOps(nullptr);
    EXPECT_EQ(readFile("1.emp"), drawn);
}

TEST_F(SharedFolder, ReadOnlyDataIsShownAndNeverWritten) {
    const std::string reg = registerImage({{1, "Северная"}});
    const std::string drawn = schemeImage(oneElement());
    writeFile("stations.x", reg);
    writeFile("1.emp", drawn);
    ::chmod("stations.x", 0444);
    int status = 0;
    // The box at the start; the rows are shown; Ins adds in memory only; Esc
    // and the box that says the change was not written.
    std::string seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>", &status);
    EXPECT_TRUE(shows(seen, "Список подстанций только для чтения"));
    EXPECT_FALSE(shows(seen, "Создавать новый"));
    EXPECT_TRUE(shows(seen, "Северная"));
    EXPECT_TRUE(shows(seen, "файл только для чтения"));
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
    EXPECT_TRUE(shows(seen, "Схема не записана"));
    EXPECT_EQ(readFile("1.emp"), drawn);
    bool titled = false;
    for (const std::string& title : backend.titles)
        titled |= title.find(reinterpret_cast<const char*>(u8"Северная · только просмотр")) !=
                  std::string::npos;
    EXPECT_TRUE(titled);
    EXPECT_EQ(folderContents(folder), (std::vector<std::string>{"1.emp", "stations.x"}));
}

TEST_F(SharedFolder, AnotherPcsCopyIsNamedAndCanBeTakenOver) {
    const std::string theirs = registerImage({{1, "Северная"}});
    writeFile("stations.x", theirs);
    const std::string otherPc = file_policy::lockFileText({"petrov", "pc-2", 1766609025, 4242, 99});
    writeFile(".substations-lock-stations.x", otherPc);

    // Н: only shown; the change is not written, the other's lock stays.
    int status = 0;
    std::string seen = run("<Esc>н<Del>д<Esc><Esc>", &status);
    EXPECT_TRUE(shows(seen, "petrov, ПК pc-2, с "));
    EXPECT_TRUE(shows(seen, "Взять список подстанций?"));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_EQ(readFile("stations.x"), theirs);
    EXPECT_EQ(readFile(".substations-lock-stations.x"), otherPc);

    // Д: this copy has the register now, writes it, and lets go at the exit.
    seen = run("<Esc>д<Del>д<Esc>", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stationTable.count, 0);
    EXPECT_NE(readFile("stations.x"), theirs);
    EXPECT_EQ(folderContents(folder), std::vector<std::string>{"stations.x"});
}

TEST_F(SharedFolder, ASchemeTakenOverWhileItIsEditedIsNotWritten) {
    writeFile("stations.x", registerImage({{1, "Северная"}}));
    const std::string drawn = schemeImage(oneElement());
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
    EXPECT_TRUE(shows(seen, "её взяла другая копия программы"));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_EQ(readFile("1.emp"), drawn);
    EXPECT_EQ(readFile(".substations-lock-1.emp"), otherPc);
}

TEST_F(SharedFolder, DelKeepsTheSchemeAsideOrKeepsTheRow) {
    const std::string drawn = schemeImage(oneElement());
    writeFile("stations.x", registerImage({{1, "Северная"}, {2, "Южная"}}));
    writeFile("1.emp", drawn);
    writeFile("1.bak", "older");
    run("<Del>д<Esc>");
    EXPECT_EQ(readFile("1.b01"), drawn);  // mended by a rename back
    EXPECT_EQ(readFile("1.bak"), "older");
    EXPECT_FALSE(fileExists("1.emp"));

    // The scheme cannot be moved (a folder that takes no new names): the
    // row comes back and is written back, with a message.
    writeFile("2.emp", drawn);
    DroppedShare share;
    share.renameError = EACCES;
    setFileOps(&share);
    int status = 0;
    const std::string seen = run("<Del>д<Esc><Esc>", &status);
    EXPECT_TRUE(shows(seen, "подстанция не удалена"));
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
    const std::string drawn = schemeImage(oneElement());
    writeFile("stations.x", registerImage({{3, "Первая"}, {3, "Вторая"}}));
    writeFile("3.emp", drawn);
    run("<Del>д<Esc>");
    EXPECT_EQ(readFile("3.emp"), drawn);
    EXPECT_EQ(folderContents(folder), (std::vector<std::string>{"3.emp", "stations.x"}));

    // Leftovers 1.emp and 1.EMP that no row names: a new substation 1 takes
    // neither, both are kept aside, and its editor opens empty.
    writeFile("stations.x", registerImage({{3, "Вторая"}}));
    writeFile("1.emp", drawn);
    writeFile("1.EMP", drawn);
    run("<Ins>Новая<Enter><Enter><Esc><Esc>");
    EXPECT_FALSE(fileExists("1.EMP"));
    EXPECT_EQ(readFile("1.bak"), drawn);
    EXPECT_EQ(readFile("1.b01"), drawn);
    EXPECT_EQ(scheme.elementCount, 0);
}

}  // namespace

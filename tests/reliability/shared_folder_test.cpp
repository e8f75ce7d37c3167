// The whole program on a data folder that misbehaves as shares and copied
// folders do: files that stop answering, files that read but may not be
// written, another PC's copy holding the register, a Del that cannot be
// finished, and damaged registers. Nothing read in part or not at all is ever
// written, and what was not written is said.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "editor/editor.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/lock_file.h"
#include "platform/utf8_literal.h"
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
    // The grid points of a scheme file's elements, "column,row".
    std::set<std::string> pointsOf(const std::string& name) const {
        const std::string bytes = readFile(name);
        auto s = std::make_unique<Scheme>();
        std::set<std::string> points;
        if (!decodeScheme(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), *s))
            return {"not a scheme"};
        for (int i = 0; i < s->elementCount; ++i)
            points.insert(std::to_string(s->elements[i].column) + "," +
                          std::to_string(s->elements[i].row));
        return points;
    }
    std::vector<int> registerIds() const {
        const std::string bytes = readFile("stations.x");
        StationTable t{};
        if (bytes.size() != size_t(STATION_FILE_SIZE)) return {};
        decodeStationTable(reinterpret_cast<const uint8_t*>(bytes.data()), t);
        std::vector<int> ids;
        for (int i = 0; i < t.count; ++i) ids.push_back(t.rows[i].id);
        return ids;
    }
    static std::string otherPc() {
        return lock_file::lockFileText(
            {"petrov", "pc-2", 1766609025, 4242, 99, "0123456789abcdef", "linux"});
    }
    static Scheme twoElements() {
        Scheme s = oneElement();
        s.elementCount = 2;
        s.elements[1] = {5, 0, 12, 9, 9};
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
        EXPECT_EQ(dataFolderNames(folder), std::vector<std::string>{"stations.x"}) << error;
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
    EXPECT_NE(backend.titles.back().find(u8s(u8"только просмотр")), std::string::npos);

    // A read-only scheme: shown with its element, the change not written.
    ::chmod("stations.x", 0644);
    ::chmod("1.emp", 0444);
    seen = run("<Enter><Esc><F1><Enter><Esc><Esc><Esc>", &status);
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_TRUE(shows(seen, "Схема не записана"_cp));
    EXPECT_EQ(readFile("1.emp"), drawn);
    bool titled = false;
    for (const std::string& title : backend.titles)
        titled |= title.find(u8s(u8"Северная, только просмотр")) != std::string::npos;
    EXPECT_TRUE(titled);
    EXPECT_EQ(dataFolderNames(folder), (std::vector<std::string>{"1.emp", "stations.x"}));
}

TEST_F(SharedFolder, AnotherPcsCopyIsNamedAndCanBeTakenOver) {
    const std::string theirs = registerBytes({{1, "Северная"_cp}});
    writeFile("stations.x", theirs);
    const std::string otherPc = lock_file::lockFileText({"petrov", "pc-2", 1766609025, 4242, 99});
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
    EXPECT_EQ(dataFolderNames(folder), std::vector<std::string>{"stations.x"});
}

TEST_F(SharedFolder, ASchemeTakenOverWhileItIsEditedIsNotWritten) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    const std::string drawn = schemeBytes(oneElement());
    writeFile("1.emp", drawn);
    const std::string otherPc = lock_file::lockFileText({"petrov", "pc-2", 1766609025, 4242, 99});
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
    EXPECT_EQ(dataFolderNames(folder), (std::vector<std::string>{"3.emp", "stations.x"}));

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

// Another PC's copy held the scheme and wrote it while this copy asked
// whether to take it over: what this copy works on, once it has taken it,
// is what the other copy wrote, not what was read before the question.
TEST_F(SharedFolder, ATakeOverWorksOnWhatTheOtherCopyLastWrote) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    writeFile("1.emp", schemeBytes(oneElement()));
    writeFile(".substations-lock-1.emp", otherPc());
    int status = 0;
    // Enter; the box naming the other copy; "д"; an element; Esc; Esc.
    const std::string seen = run("<Enter><Esc>д<F1><Enter><Esc><Esc>"_cp, &status, [&](int read) {
        if (read == 3) writeFile("1.emp", schemeBytes(twoElements()));
    });
    EXPECT_EQ(status, 0);
    const std::set<std::string> points = pointsOf("1.emp");
    EXPECT_TRUE(points.count("5,5") && points.count("9,9")) << testing::PrintToString(points);
    EXPECT_EQ(points.size(), 3u) << testing::PrintToString(points);
}

// This copy's save of the scheme stalls after its lock check, and another
// PC's copy takes the scheme over and saves it meanwhile: the other copy's
// scheme stays, this copy's is kept beside it, and the user is told who
// wrote it and where theirs is.
TEST_F(SharedFolder, AStalledSaveLeavesTheOtherCopysSchemeAndKeepsItsOwnBeside) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    writeFile("1.emp", schemeBytes(oneElement()));
    const std::string theirs = schemeBytes(twoElements());
    FaultyFileOps share;
    setFileOps(&share);
    int status = 0;
    const std::string seen = run("<Enter><F1><Enter><Esc><Esc><Esc>"_cp, &status, [&](int read) {
        if (read != 4) return;
        share.beforeNext(FaultyFileOps::RENAME, [&] {
            writeFile(".substations-lock-1.emp", otherPc());
            writeFile("1.emp", theirs);
        });
    });
    setFileOps(nullptr);
    EXPECT_EQ(share.actionsLeft(), 0u);
    EXPECT_EQ(readFile("1.emp"), theirs);
    EXPECT_EQ(pointsOf("1.c01").size(), 2u);
    EXPECT_TRUE(shows(seen, "(petrov, ПК pc-2)"_cp));
    EXPECT_TRUE(shows(seen, "Ваша схема сохранена как 1.c01"_cp));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
}

// The register changed on the server while this copy had it (a copy that
// writes without looking at locks): this copy's change is not written over
// it but kept beside it, it is told, shows the register view-only from then
// on, and ends with status 3.
TEST_F(SharedFolder, ARegisterWrittenMeanwhileIsNotWrittenOver) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    const std::string theirs = registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}});
    int status = 0;
    // Ins; its box; Ins again (not written); Esc; the exit's box.
    const std::string seen =
        run("<Ins>Новая<Enter><Esc><Ins>Ещё<Enter><Esc><Esc>"_cp, &status, [&](int read) {
            if (read == 1) writeFile("stations.x", theirs);
        });
    EXPECT_EQ(readFile("stations.x"), theirs);
    EXPECT_TRUE(shows(seen, "Ваш список сохранён как stations.c01"_cp));
    StationTable kept{};
    const std::string copy = readFile("stations.c01");
    ASSERT_EQ(copy.size(), size_t(STATION_FILE_SIZE));
    decodeStationTable(reinterpret_cast<const uint8_t*>(copy.data()), kept);
    EXPECT_EQ(kept.count, 2);
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    EXPECT_NE(backend.titles.back().find(u8s(u8"только просмотр")), std::string::npos);
}

// A folder that holds a data file in two spellings (copied from two
// places onto a server that tells case apart): the user is told, and
// neither is written.
TEST_F(SharedFolder, TwoSpellingsOfOneFileAreToldAndNeitherIsWritten) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    const std::string lower = schemeBytes(oneElement()), upper = schemeBytes(twoElements());
    writeFile("1.emp", lower);
    writeFile("1.EMP", upper);
    int status = 0;
    std::string seen = run("<Enter><Esc><F1><Enter><Esc><Esc><Esc>", &status);
    EXPECT_TRUE(shows(seen, "в папке два её файла"_cp));
    EXPECT_EQ(readFile("1.emp"), lower);
    EXPECT_EQ(readFile("1.EMP"), upper);
    EXPECT_EQ(status, EXIT_SAVE_FAILED);

    const std::string reg = readFile("stations.x");
    writeFile("STATIONS.X", registerBytes({{2, "Южная"_cp}}));
    seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>"_cp, &status);
    EXPECT_TRUE(shows(seen, "В папке два файла списка подстанций:"_cp));
    EXPECT_EQ(readFile("stations.x"), reg);
    EXPECT_EQ(readFile("STATIONS.X"), registerBytes({{2, "Южная"_cp}}));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
}

// The data folder gone while a scheme was open (deleted, or moved away on
// the server, which a share then answers as nothing there): told as what it
// is, not as another copy's taking.
TEST_F(SharedFolder, AFolderThatWentAwayIsToldAsSuch) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    writeFile("1.emp", schemeBytes(oneElement()));
    int status = 0;
    const std::string seen = run("<Enter><F1><Enter><Esc><Esc><Esc>"_cp, &status, [&](int read) {
        if (read == 4) std::filesystem::remove_all(folder);
    });
    EXPECT_TRUE(shows(seen, "пропала (перемещена или удалена)"_cp));
    EXPECT_FALSE(shows(seen, "её взяла другая копия программы"_cp));
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
}

// Ins and Del while the share does not answer: no number is skipped, and no
// row goes while its scheme stays under its own name.
TEST_F(SharedFolder, InsAndDelWhileTheShareIsDownChangeNothing) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    // The share is out for the first few looks after the name is typed.
    FaultyFileOps share = FaultyFileOps::droppingOutAt(1, EIO, FaultyFileOps::ALL_CALLS, 3);
    share.armed = false;
    setFileOps(&share);
    int status = 0;
    std::string seen = run("<End><Ins>Новая<Enter><Esc><Ins>Вторая<Enter><Esc>"_cp, &status,
                           [&](int read) { share.armed = read == 8; });
    setFileOps(nullptr);
    EXPECT_TRUE(shows(seen, "Подстанция не добавлена: папка данных"_cp));
    EXPECT_EQ(registerIds(), (std::vector<int>{1, 2}));

    writeFile("1.emp", schemeBytes(oneElement()));
    FaultyFileOps down(0, EIO);
    setFileOps(&down);
    seen = run("<Home><Del>д<Esc><Esc>"_cp, &status, [&](int read) {
        if (read == 3) down.dropOut();
        if (read == 4) down.comeBack();
    });
    setFileOps(nullptr);
    EXPECT_TRUE(shows(seen, "Подстанция не удалена: папка данных"_cp));
    EXPECT_EQ(registerIds(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(fileExists("1.emp"));
}

// The register taken over by another copy while this one had it: from the
// change that finds it out, the title says that this copy only shows it.
TEST_F(SharedFolder, ACopyWhoseRegisterWasTakenSaysSoInItsTitle) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    std::string title;
    int status = 0;
    run("<F5>я<Enter><Esc><Esc><Esc>"_cp, &status, [&](int read) {
        if (read == 1) writeFile(".substations-lock-stations.x", otherPc());
        if (read == 4) title = backend.titles.back();
    });
    EXPECT_NE(title.find(u8s(u8"только просмотр")), std::string::npos) << title;
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
}

// The way back from a deletion answered "Д" by mistake: a substation added
// again under the number gets the scheme kept at the deletion, when the user
// says so.
TEST_F(SharedFolder, ASubstationAddedUnderADeletedOnesNumberIsOfferedItsScheme) {
    const std::string drawn = schemeBytes(oneElement());
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        writeFile("stations.x", registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}}));
        writeFile("1.emp", drawn);
        std::filesystem::remove("1.bak");
        int status = 0;
        const std::string seen =
            run(yes ? "<Del>д<Ins>Северная<Enter>д<Esc>"_cp : "<Del>д<Ins>Северная<Enter>н<Esc>"_cp,
                &status);
        EXPECT_TRUE(shows(seen, "удалении подстанции: 1.bak. Взять её"_cp)) << seen;
        EXPECT_EQ(registerIds(), (std::vector<int>{1, 2}));
        EXPECT_EQ(status, 0);
        if (yes) {
            EXPECT_EQ(readFile("1.emp"), drawn);
            EXPECT_FALSE(fileExists("1.bak"));
        } else {
            EXPECT_FALSE(fileExists("1.emp"));
            EXPECT_EQ(readFile("1.bak"), drawn);
        }
    }
}

// A folder that takes no new file while its files are writable (a server
// where users may change files but neither make nor delete them): no lock
// file can be made there, and no lock is pretended. The user is asked; "Н"
// leaves the register shown only, "Д" works on it without a lock file, which
// the title says. Run as an ordinary user, whom the folder's permissions
// stop (root's would not).
TEST_F(SharedFolder, AFolderThatTakesNoLockFileIsToldAndTheUserChooses) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
        ::chmod("stations.x", 0666);
        ::chmod(folder.c_str(), 0555);
        int results[2];
        ASSERT_EQ(::pipe(results), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(77);
            int status = 0;
            const std::string seen = run(
                yes ? "д<Ins>Новая<Enter><Esc>"_cp : "н<Ins>Новая<Enter><Esc><Esc>"_cp, &status);
            bool unlocked = false, viewOnly = false;
            for (const std::string& title : backend.titles) {
                unlocked |= title.find(u8s(u8"без блокировки")) != std::string::npos;
                viewOnly |= title.find(u8s(u8"только просмотр")) != std::string::npos;
            }
            const char answer[] = {char('0' + shows(seen, "Работать с ним всё равно?"_cp)),
                                   char('0' + unlocked), char('0' + viewOnly), char('0' + status),
                                   char('0' + (backend.keysLeft() == 0))};
            if (::write(results[1], answer, sizeof answer) != sizeof answer) _exit(2);
            _exit(0);
        }
        ::close(results[1]);
        char answer[6] = {};
        const long got = ::read(results[0], answer, 5);
        ::close(results[0]);
        int exit = 0;
        ::waitpid(child, &exit, 0);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        if (WIFEXITED(exit) && WEXITSTATUS(exit) == 77) GTEST_SKIP() << "no ordinary user to be";
        ASSERT_EQ(got, 5);
        EXPECT_EQ(answer[0], '1') << "asked whether to work without a lock";
        EXPECT_EQ(answer[1], yes ? '1' : '0') << "the title says it works without a lock";
        EXPECT_EQ(answer[2], yes ? '0' : '1') << "the title says it only shows";
        EXPECT_EQ(answer[3], yes ? '0' : '3') << "the exit status";
        EXPECT_EQ(answer[4], '1') << "every key read";
        StationTable t{};
        const std::string bytes = readFile("stations.x");
        ASSERT_EQ(bytes.size(), size_t(STATION_FILE_SIZE));
        decodeStationTable(reinterpret_cast<const uint8_t*>(bytes.data()), t);
        EXPECT_EQ(t.count, yes ? 2 : 1);
        EXPECT_EQ(dataFolderNames(folder), std::vector<std::string>{"stations.x"});
    }
}

}  // namespace

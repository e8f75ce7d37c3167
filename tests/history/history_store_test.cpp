// The store's rules, on a real data folder: what a save keeps and records,
// what a save that fails leaves, a history that cannot be written, what the
// next start settles and finds, a scheme taken out of the folder, thinning.
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "history/history_names.h"
#include "history/history_record.h"
#include "history/history_support.h"
#include "platform/cp866_literal.h"
#include "platform/machine_identity.h"
#include "support/another_user.h"
#include "support/faulty_file_ops.h"

namespace {

const std::string ONE = schemeOf(1), TWO = schemeOf(2), THREE = schemeOf(3);

StationTable registerNaming(std::initializer_list<int16_t> ids) {
    StationTable t{};
    for (int16_t id : ids) {
        t.rows[t.count].id = id;
        std::snprintf(t.rows[t.count].name, STATION_NAME_SIZE, "N%d", id);
        ++t.count;
    }
    return t;
}

// A record file written by hand: records whose outcome is given (or none).
struct Hand {
    int number;
    long long utc;
    const char* version;
    const std::string* before;  // null: no file
    const std::string* after;
    const char* outcome;  // "landed", "not landed" or "" (pending)
};

uint64_t digest(const std::string& scheme) {
    return contentDigest(contentOf(DataFileKind::SCHEME, scheme, true));
}

std::string handRecords(std::initializer_list<Hand> records) {
    std::string text = recordFileHeader("7.emp");
    for (const Hand& h : records) {
        HistoryRecord r;
        r.number = h.number;
        r.utc = h.utc;
        r.user = "petrov";
        r.host = "pc-1";
        r.machine = "-";
        r.version = h.version;
        if (h.before) r.before = {false, (long long)h.before->size(), digest(*h.before)};
        if (h.after) r.after = {false, (long long)h.after->size(), digest(*h.after)};
        text += recordLine(r);
        if (std::string(h.outcome) == "landed") {
            r.status = RecordStatus::LANDED;
            r.fileTime = h.utc;
            text += outcomeLine(r);
        } else if (std::string(h.outcome) == "not landed") {
            r.status = RecordStatus::NOT_LANDED;
            text += outcomeLine(r);
        }
    }
    return text;
}

}  // namespace

class HistoryStore : public HistoryTest {};

// Each save that changes the scheme keeps what it replaced and says who
// and what; a save of the same content is no change.
TEST_F(HistoryStore, ASaveKeepsTheVersionItReplacesAndRecordsTheChange) {
    ASSERT_EQ(save("7.emp", ONE), 1);
    EXPECT_EQ(historyFiles(), (std::vector<std::string>{"7.txt", "settings.txt"}));
    ASSERT_EQ(save("7.emp", ONE), 1);
    ASSERT_EQ(save("7.emp", THREE), 1);
    EXPECT_EQ(historyFiles(), (std::vector<std::string>{"7-000002.emp", "7.txt", "settings.txt"}));
    EXPECT_EQ(historyFile("7-000002.emp"), ONE);
    EXPECT_EQ(readFile("7.emp"), THREE);

    const std::vector<JournalEntry> changes = changesOf("7.emp");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].record.summary, "элементы: добавлено 1"_cp);
    EXPECT_TRUE(changes[0].record.before.absent);
    EXPECT_EQ(changes[1].record.summary, "элементы: добавлено 2"_cp);
    for (const JournalEntry& e : changes) {
        EXPECT_EQ(e.record.user, "ivanov");
        // The machine as this copy's lock files name it.
        EXPECT_EQ(e.record.machine, machineIdentity());
        EXPECT_EQ(e.record.event, HistoryEvent::SAVED);
        EXPECT_EQ(e.record.status, RecordStatus::LANDED);
        EXPECT_NEAR(double(e.record.utc), double(std::time(nullptr)), 60.0);
    }
    // The state each change made: the next one's version, or the file.
    EXPECT_EQ(stateAfter(changes[0]), ONE);
    EXPECT_EQ(stateAfter(changes[1]), THREE);
    // The record is text a person reads: code page 866, CR LF, one line a
    // change and its outcome.
    const std::string text = historyFile("7.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_EQ(text.find("\n\r"), std::string::npos);
    EXPECT_NE(text.find("\t7-000002.emp\t"), std::string::npos);
    EXPECT_NE(historyFile("settings.txt").find("Хранить все версии, дней: 28"_cp),
              std::string::npos);
}

// A save that does not land leaves the history exactly as it found it:
// nothing is recorded for a change that did not happen, and a history folder
// made for it goes again.
TEST_F(HistoryStore, ASaveThatFailsLeavesTheHistoryAsItWas) {
    for (bool historyBefore : {false, true}) {
        SCOPED_TRACE(historyBefore ? "with a history" : "the first save");
        std::filesystem::remove_all(folder / "history");
        writeFile("7.emp", ONE);
        if (historyBefore) {
            ASSERT_EQ(save("7.emp", TWO), 1);
        }
        const std::vector<std::string> files = historyFiles();
        const std::string records = historyBefore ? historyFile("7.txt") : "";
        for (FaultyFileOps::Call call :
             {FaultyFileOps::RENAME, FaultyFileOps::FSYNC, FaultyFileOps::OPEN}) {
            FaultyFileOps data = FaultyFileOps::failingEvery(call, EIO);
            setFileOps(&data);
            EXPECT_EQ(save("7.emp", THREE), 0) << FaultyFileOps::nameOf(call);
            setFileOps(nullptr);
            EXPECT_EQ(historyFiles(), files) << FaultyFileOps::nameOf(call);
            if (historyBefore) {
                EXPECT_EQ(historyFile("7.txt"), records);
            }
            EXPECT_EQ(takeHistoryProblem(), "");
        }
    }
}

// A history that cannot be written is told, once, and the data is saved all
// the same; the change is found at the next start.
TEST_F(HistoryStore, AHistoryThatCannotBeWrittenIsToldAndTheDataIsSavedAllTheSame) {
    struct Case {
        const char* name;
        int error;
        const char* told;
    } cases[] = {
        {"a full disk", ENOSPC, "История изменений не записана:\nдиск полон"_cp},
        {"a read-only file system", EROFS,
         "История изменений не записана: папка\nhistory только для чтения"_cp},
        {"a folder the user may not write", EACCES,
         "История изменений не записана: нет\nдоступа к папке history"_cp},
        {"a share that fails", EIO, "История изменений не записана\n(сбой диска или сети)"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "history");
        std::filesystem::remove(folder / "7.emp");
        ASSERT_EQ(save("7.emp", ONE), 1);
        resetHistoryRun();
        FaultyFileOps failing(1, c.error, FaultyFileOps::SAVE_CALLS, 1000);
        failing.only = [](const std::string& path) {
            return path.find("history") != std::string::npos;
        };
        setHistoryFileOps(&failing);
        EXPECT_EQ(save("7.emp", TWO), 1);
        EXPECT_EQ(save("7.emp", THREE), 1);
        setHistoryFileOps(nullptr);
        EXPECT_EQ(readFile("7.emp"), THREE);
        EXPECT_EQ(takeHistoryProblem(), c.told);
        EXPECT_EQ(takeHistoryProblem(), "");  // once a run
        // The next start finds the file changed outside the history.
        resetHistoryRun();
        settleHistory(registerNaming({7}), true);
        const std::vector<JournalEntry> changes = changesOf("7.emp");
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[1].record.event, HistoryEvent::OUTSIDE);
        EXPECT_EQ(stateAfter(changes[1]), THREE);
        EXPECT_EQ(stateAfter(changes[0], VersionRead::NOT_KEPT), "");
    }
    // A history folder that is a file: told, the data saved, the file kept.
    std::filesystem::remove_all(folder / "history");
    writeFile("history", "notes");
    resetHistoryRun();
    EXPECT_EQ(save("7.emp", ONE), 1);
    EXPECT_EQ(readFile("7.emp"), ONE);
    EXPECT_EQ(readFile("history"), "notes");
    EXPECT_EQ(takeHistoryProblem(),
              "История изменений не ведётся: в папке\nданных history - файл, а не папка"_cp);
    HistoryReading reading;
    EXPECT_FALSE(readFileHistory("", "7.emp", reading));
    EXPECT_TRUE(reading.folderIsFile);
    EXPECT_NE(readingNote(reading).find("history - файл"_cp), std::string::npos);
}

// What a kill or another program left, as the next start finds it.
TEST_F(HistoryStore, TheNextStartSettlesWhatAKillLeftAndFindsChangesMadeOutside) {
    const long long t = 1798134185;
    struct Case {
        const char* name;
        std::string records;
        const std::string* file;  // the data file as the start finds it
        std::vector<const char*> versionsBefore, versionsAfter;
        // The changes the screens show then, and where the last one's state is.
        size_t shown;
        RecordStatus lastStatus;
        HistoryEvent lastEvent;
    } cases[] = {
        {"killed after the file was replaced",
         handRecords(
             {{1, t, "-", nullptr, &ONE, "landed"}, {2, t + 60, "7-000002.emp", &ONE, &TWO, ""}}),
         &TWO,
         {"7-000002.emp"},
         {"7-000002.emp"},
         2,
         RecordStatus::LANDED,
         HistoryEvent::SAVED},
        {"killed before the file was replaced",
         handRecords(
             {{1, t, "-", nullptr, &ONE, "landed"}, {2, t + 60, "7-000002.emp", &ONE, &TWO, ""}}),
         &ONE,
         {"7-000002.emp"},
         {},
         1,
         RecordStatus::LANDED,
         HistoryEvent::SAVED},
        {"killed in a save, and the file changed by another program since",
         handRecords(
             {{1, t, "-", nullptr, &ONE, "landed"}, {2, t + 60, "7-000002.emp", &ONE, &TWO, ""}}),
         &THREE,
         {"7-000002.emp"},
         {},
         2,
         RecordStatus::LANDED,
         HistoryEvent::OUTSIDE},
        {"another program changed the file",
         handRecords({{1, t, "-", nullptr, &ONE, "landed"}}),
         &THREE,
         {},
         {},
         2,
         RecordStatus::LANDED,
         HistoryEvent::OUTSIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "history");
        std::filesystem::create_directory(folder / "history");
        writeFile("history/7.txt", c.records);
        for (const char* v : c.versionsBefore) writeFile(std::string("history/") + v, ONE);
        writeFile("7.emp", *c.file);
        resetHistoryRun();
        settleHistory(registerNaming({7}), true);
        std::vector<std::string> expected = {"7.txt"};
        for (const char* v : c.versionsAfter) expected.push_back(v);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(historyFiles(), expected);
        const std::vector<JournalEntry> changes = changesOf("7.emp");
        ASSERT_EQ(changes.size(), c.shown);
        EXPECT_EQ(changes.back().record.status, c.lastStatus);
        EXPECT_EQ(changes.back().record.event, c.lastEvent);
        EXPECT_EQ(stateAfter(changes.back()), *c.file);
        ParsedRecords parsed;
        parseRecordFile(historyFile("7.txt"), parsed);
        EXPECT_EQ(parsed.damagedLines, 0);
        for (const HistoryRecord& r : parsed.records)
            EXPECT_NE(r.status, RecordStatus::PENDING) << r.number;
        if (c.lastEvent == HistoryEvent::OUTSIDE) {
            // At the file's own time, by nobody the history knows.
            struct stat st;
            ASSERT_EQ(::stat((folder / "7.emp").string().c_str(), &st), 0);
            EXPECT_EQ(changes.back().record.utc, (long long)st.st_mtime);
            EXPECT_EQ(changes.back().record.user, "-");
        }
        // A second start finds nothing more to do.
        const std::string settled = historyFile("7.txt");
        resetHistoryRun();
        settleHistory(registerNaming({7}), true);
        EXPECT_EQ(historyFile("7.txt"), settled);
    }
}

// A start that finds a scheme changed since its last record takes the
// scheme's lock before it records anything; the copy that held it may have
// saved and put its record down just before letting go. What the start read
// before the lock is stale then: read again, the change is the holder's, and
// nothing is recorded as made outside (once that made two records of one
// number on a share, one of them wrong).
TEST_F(HistoryStore, AStartThatTakesTheLockReadsTheRecordsAgain) {
    const long long t = 1798134185;
    std::filesystem::create_directory(folder / "history");
    writeFile("history/7.txt", handRecords({{1, t, "-", nullptr, &ONE, "landed"}}));
    // The holder has replaced the file and is about to put down its record.
    writeFile("7.emp", TWO);
    FaultyFileOps ops(0);
    // Its record lands as the start takes the lock (the system lock that
    // goes with the lock file is the first call of it the layer sees).
    // Written whole under a new name and renamed into place, as the holder
    // does where files do not grow in place (FAT).
    ops.beforeNext(FaultyFileOps::LOCK, [&] {
        writeFile("history/7.new",
                  historyFile("7.txt") + landedLines(handChange(2, t + 60, &ONE, TWO, "-")));
        std::filesystem::rename(folder / "history" / "7.new", folder / "history" / "7.txt");
    });
    setHistoryFileOps(&ops);
    settleHistory(registerNaming({7}), true);
    setHistoryFileOps(nullptr);
    EXPECT_EQ(ops.actionsLeft(), 0u) << "the start took no lock";
    const std::vector<JournalEntry> changes = changesOf("7.emp");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].record.number, 2);
    EXPECT_EQ(changes[1].record.user, "petrov");
}

// A line that a kill cut short is cut off before the next save adds its own.
TEST_F(HistoryStore, ALineCutShortIsCutOffByTheNextSave) {
    ASSERT_EQ(save("7.emp", ONE), 1);
    const std::string whole = historyFile("7.txt");
    writeFile("history/7.txt", whole + "2\t24.12.2026 20:4");
    resetHistoryRun();
    ASSERT_EQ(save("7.emp", TWO), 1);
    const std::string now = historyFile("7.txt");
    EXPECT_EQ(now.substr(0, whole.size()), whole);
    ParsedRecords parsed;
    parseRecordFile(now, parsed);
    EXPECT_EQ(parsed.damagedLines, 0);
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[1].number, 2);
}

// A deleted substation's scheme set aside: on record, with what it held, and
// a new scheme under that number starts a history of its own on screen.
TEST_F(HistoryStore, ASchemeSetAsideIsRecordedAndANewOneStartsAfresh) {
    ASSERT_EQ(save("7.emp", TWO), 1);
    ASSERT_EQ(setDataFileAsideOnRecord("7.emp", "7.bak"), 1);
    EXPECT_EQ(readFile("7.bak"), TWO);
    EXPECT_TRUE(changesOf("7.emp").empty());
    HistoryReading journal;
    ASSERT_TRUE(readFolderJournal("", journal));
    ASSERT_EQ(journal.entries.size(), 2u);
    EXPECT_EQ(journal.entries[1].record.event, HistoryEvent::REMOVED);
    EXPECT_EQ(journal.entries[1].record.summary, "убран в 7.bak"_cp);
    EXPECT_EQ(stateAfter(journal.entries[0]), TWO);
    ASSERT_EQ(save("7.emp", ONE), 1);
    const std::vector<JournalEntry> changes = changesOf("7.emp");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].record.before.absent);
}

// A scheme set aside, taken back for a new substation of its number: the
// scheme comes back on record, from where it was kept.
TEST_F(HistoryStore, ASchemeTakenBackFromWhereItWasSetAsideIsRecorded) {
    ASSERT_EQ(save("7.emp", TWO), 1);
    ASSERT_EQ(setDataFileAsideOnRecord("7.emp", "7.bak"), 1);
    ASSERT_EQ(takeDataFileBackOnRecord("7.bak", "7.emp", TWO.data(), TWO.size()), 1);
    EXPECT_EQ(readFile("7.emp"), TWO);
    EXPECT_FALSE(std::filesystem::exists(folder / "7.bak"));
    const std::vector<JournalEntry> changes = changesOf("7.emp");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].record.summary, "взят из 7.bak; элементы: добавлено 2"_cp);
    EXPECT_TRUE(changes[0].record.before.absent);
    EXPECT_EQ(stateAfter(changes[0]), TWO);
}

// Old versions are thinned at every 32nd record of a file; the records stay.
TEST_F(HistoryStore, OldVersionsAreThinnedAndTheRecordsStay) {
    const long long day = 86400, now = (long long)std::time(nullptr);
    std::string versions[31];
    std::string records = recordFileHeader("7.emp");
    std::string last;
    for (int k = 1; k <= 31; ++k) {
        // A save every twelve hours, 60 to 45 days ago, each a scheme of k
        // elements.
        const std::string state = schemeOf(k);
        HistoryRecord r;
        r.number = k;
        r.utc = now - 60 * day + (k - 1) * 12 * 3600;
        r.user = r.host = r.machine = "-";
        if (!last.empty()) {
            r.before = {false, (long long)last.size(), digest(last)};
            r.version = versionFileName("7.emp", k);
            versions[k - 1] = r.version;
            writeFile("history/" + r.version, last);
        }
        r.after = {false, (long long)state.size(), digest(state)};
        r.status = RecordStatus::LANDED;
        r.fileTime = r.utc;
        std::filesystem::create_directories(folder / "history");
        records += recordLine(r) + outcomeLine(r);
        last = state;
    }
    writeFile("history/7.txt", records);
    writeFile("7.emp", last);
    writeFile("history/settings.txt", "Хранить все версии, дней: 50\r\n"_cp);
    resetHistoryRun();
    ASSERT_EQ(save("7.emp", ONE), 1);  // record 32
    ParsedRecords parsed;
    parseRecordFile(historyFile("7.txt"), parsed);
    EXPECT_EQ(parsed.records.size(), 32u);
    int gone = 0, kept = 0;
    for (int k = 2; k <= 31; ++k) {
        const bool there = fileExists("history/" + versions[k - 1]);
        // A version holds the state of the record before it: older than 50
        // days, only the last state of each day stays.
        const long long madeAt = now - 60 * day + (k - 2) * 12 * 3600;
        if (madeAt < now - 50 * day)
            (there ? kept : gone)++;
        else
            EXPECT_TRUE(there) << k;
    }
    EXPECT_GT(gone, 0);
    EXPECT_GT(kept, 0);
    EXPECT_TRUE(fileExists("history/" + versionFileName("7.emp", 32)));
}

#ifndef _WIN32
// A data folder that takes no new name, beside a history folder that does:
// the save rewrites the scheme in place, which would write through a version
// kept as a second name of it; the version kept is the old scheme all the
// same. As an ordinary user, whom the folder's permissions stop.
TEST_F(HistoryStore, AVersionKeptBesideASchemeRewrittenInPlaceIsTheOldScheme) {
    ASSERT_EQ(save("7.emp", ONE), 1);
    ASSERT_EQ(save("7.emp", TWO), 1);
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        giveToOrdinaryUser(e.path());
    giveToOrdinaryUser(folder);
    ::chmod(folder.c_str(), 0555);
    asOrdinaryUser([&] {
        resetHistoryRun();
        EXPECT_EQ(save("7.emp", THREE), 1);
        EXPECT_EQ(readFile("7.emp"), THREE);
        EXPECT_EQ(takeHistoryProblem(), "");
        const std::vector<JournalEntry> changes = changesOf("7.emp");
        ASSERT_EQ(changes.size(), 3u);
        EXPECT_EQ(stateAfter(changes[1]), TWO);
        EXPECT_EQ(stateAfter(changes[2]), THREE);
    });
    ::chmod(folder.c_str(), 0700);
}

// A history folder the user may neither write nor read, in a data folder
// the user may write: the scheme is saved, the user told, the journal says
// what it could not read. As an ordinary user.
TEST_F(HistoryStore, AHistoryFolderTheUserMayNotUseIsToldAndTheSchemeIsSaved) {
    ASSERT_EQ(save("7.emp", ONE), 1);
    giveToOrdinaryUser(folder);
    giveToOrdinaryUser(folder / "7.emp");
    ::chmod((folder / "history").c_str(), 0);
    asOrdinaryUser([&] {
        resetHistoryRun();
        EXPECT_EQ(save("7.emp", TWO), 1);
        EXPECT_EQ(readFile("7.emp"), TWO);
        EXPECT_EQ(takeHistoryProblem(),
                  "История изменений не записана: нет\nдоступа к папке history"_cp);
        HistoryReading reading;
        EXPECT_FALSE(readFolderJournal("", reading));
        EXPECT_NE(readingNote(reading), "");
    });
    ::chmod((folder / "history").c_str(), 0755);
}
#endif

// Reading the history as the screens and the exporter do: the folder's
// journal across files and spellings, and what it says of bad input.
#include <chrono>
#include <cstring>
#include <filesystem>

#include "history/history_names.h"
#include "history/history_record.h"
#include "history/history_summary.h"
#include "history/history_support.h"
#include "platform/cp866_literal.h"

class HistoryJournal : public HistoryTest {};

TEST_F(HistoryJournal, TheFolderJournalMergesEveryFileByTimeAndTellsWhatCouldNotBeRead) {
    const long long t = (long long)std::time(nullptr) - 3600;
    const std::string one = schemeOf(1), two = schemeOf(2), three = schemeOf(3);
    std::filesystem::create_directory(folder / "history");
    // Scheme 7: three changes, the second's version damaged on disk, a line
    // of rubbish before it; the third made on a PC whose clock runs behind,
    // still placed after the second.
    writeFile("history/7.txt",
              recordFileHeader("7.emp") + landedLines(handChange(1, t, nullptr, one, "-")) +
                  "garbage\r\n" + landedLines(handChange(2, t + 120, &one, two, "7-000002.emp")) +
                  landedLines(handChange(3, t + 30, &two, one, "7-000003.emp")));
    writeFile("history/7-000002.emp", three);  // not what record 2 replaced
    writeFile("history/7-000003.emp", two);
    writeFile("7.emp", one);
    // Scheme 3 from a DOS copy, in capitals; its newest change made on a PC
    // whose clock runs a day ahead, and the file changed since.
    std::filesystem::create_directory(folder / "history");
    writeFile("history/3.TXT",
              landedLines(handChange(1, t + 60, nullptr, one, "-")) +
                  landedLines(handChange(2, t + 86400, &one, three, "3-000002.emp")));
    writeFile("history/3-000002.EMP", one);
    writeFile("3.emp", two);
    writeFile("history/notes.txt", "not a record file");

    HistoryReading reading;
    ASSERT_TRUE(readFolderJournal("", reading));
    std::vector<std::string> order;
    for (const JournalEntry& e : reading.entries)
        order.push_back(e.file + "#" + std::to_string(e.record.number));
    EXPECT_EQ(order,
              (std::vector<std::string>{"7.emp#1", "3.emp#1", "7.emp#2", "7.emp#3", "3.emp#2"}));
    EXPECT_EQ(reading.damagedLines, 1);
    EXPECT_EQ(reading.futureRecords, 1);
    // 7.emp's first state is kept in a version that holds something else;
    // 3.emp's first state is the DOS copy's version; its newest state is gone
    // from the data file.
    EXPECT_EQ(stateAfter(reading.entries[0], VersionRead::DAMAGED), "");
    EXPECT_EQ(stateAfter(reading.entries[1]), one);
    EXPECT_EQ(stateAfter(reading.entries[2]), two);
    EXPECT_EQ(stateAfter(reading.entries[3]), one);
    EXPECT_EQ(stateAfter(reading.entries[4], VersionRead::NOT_KEPT), "");
    EXPECT_EQ(readingNote(reading),
              "Повреждённых строк истории пропущено: 1\nЗаписей со временем позже часов этого ПК: "
              "1\n(часы одного из ПК неверны?)"_cp);

    // The same through another folder's path, as the exporter reads it.
    const std::filesystem::path elsewhere = folder.parent_path();
    std::filesystem::current_path(elsewhere);
    HistoryReading fromOutside;
    ASSERT_TRUE(readFolderJournal(folder.string(), fromOutside));
    EXPECT_EQ(fromOutside.entries.size(), 5u);
    std::string bytes;
    EXPECT_EQ(readRecordVersion(folder.string(), fromOutside.entries[1], bytes), VersionRead::READ);
    EXPECT_EQ(bytes, one);
    std::filesystem::current_path(folder);
}

TEST_F(HistoryJournal, AHistoryBroughtFromAnotherFolderIsToldAndTheDataStaysAsItIs) {
    // A history made in a folder of the substation Лесная ...
    StationTable theirs{}, ours{};
    theirs.count = ours.count = 1;
    theirs.rows[0].id = ours.rows[0].id = 1;
    std::strcpy(theirs.rows[0].name, "Лесная"_cp);
    std::strcpy(ours.rows[0].name, "Северная"_cp);
    writeFile("stations.x", registerBytes(theirs));
    stationTable = theirs;
    std::strcpy(stationTable.rows[0].name, "Лесная-2"_cp);
    ASSERT_EQ(saveStationTable(), 1);
    // ... found beside a register of Северная: the start records the register
    // as found, the journal tells, the register stays.
    const std::string register_ = registerBytes(ours);
    writeFile("stations.x", register_);
    // Copied in keeping its own, older, time: still placed after the save
    // it follows.
    std::filesystem::last_write_time(
        "stations.x", std::filesystem::last_write_time("stations.x") - std::chrono::hours(1));
    resetHistoryRun();
    settleHistory(ours, true);
    EXPECT_EQ(readFile("stations.x"), register_);
    HistoryReading reading;
    ASSERT_TRUE(readFolderJournal("", reading));
    ASSERT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(reading.entries[1].record.event, HistoryEvent::OUTSIDE);
    EXPECT_TRUE(reading.otherFolder);
    EXPECT_NE(readingNote(reading).find("из другой папки данных"_cp), std::string::npos);
    // A register renamed here since is this folder's own history again.
    stationTable = ours;
    std::strcpy(stationTable.rows[0].name, "Северная-2"_cp);
    ASSERT_EQ(saveStationTable(), 1);
    ASSERT_TRUE(readFolderJournal("", reading));
    EXPECT_FALSE(reading.otherFolder);
}

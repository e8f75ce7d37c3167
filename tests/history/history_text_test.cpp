// The history's text and the pure rules over it: the record lines as they
// are written and read back, damaged and cut lines, the summaries of
// changes, the names of the history's files, and which versions the
// retention keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "history/history_names.h"
#include "history/history_record.h"
#include "history/history_retention.h"
#include "history/history_summary.h"
#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"

namespace {

HistoryRecord sampleRecord() {
    HistoryRecord r;
    r.number = 12;
    r.utc = 1798134185;  // 24.12.2026 17:43:05 UTC
    r.offsetMinutes = 180;
    r.user = "ivanov";
    r.host = "pc-2";
    r.machine = "-";
    r.event = HistoryEvent::SAVED;
    r.version = "7-000012.emp";
    r.before = {false, 433, 0x0f3c00000000beefULL};
    r.after = {false, 458, 0x5e1f000000000001ULL};
    r.summary = "элементы: добавлено 2"_cp;
    return r;
}

}  // namespace

TEST(HistoryRecords, ALineReadsBackAsItWasWrittenAndAPersonCanReadIt) {
    HistoryRecord r = sampleRecord();
    const std::string line = recordLine(r);
    EXPECT_EQ(line,
              "12\t24.12.2026 20:43:05\t+03:00\tUTC 24.12.2026 17:43:05\tivanov\tpc-2\t-\t"
              "записан\t7-000012.emp\t433\t0f3c00000000beef\t458\t5e1f000000000001\t"
              "элементы: добавлено 2\r\n"_cp);
    r.status = RecordStatus::LANDED;
    r.fileTime = 1798134186;
    EXPECT_EQ(outcomeLine(r), "12\tзаписано\t1798134186\r\n"_cp);

    ParsedRecords parsed;
    parseRecordFile(recordFileHeader("7.emp") + line + outcomeLine(r), parsed);
    ASSERT_EQ(parsed.records.size(), 1u);
    EXPECT_EQ(parsed.damagedLines, 0);
    const HistoryRecord& p = parsed.records[0];
    EXPECT_EQ(p.number, 12);
    EXPECT_EQ(p.utc, r.utc);
    EXPECT_EQ(p.offsetMinutes, 180);
    EXPECT_EQ(p.user, "ivanov");
    EXPECT_EQ(p.version, "7-000012.emp");
    EXPECT_EQ(p.before.size, 433);
    EXPECT_EQ(p.after.digest, r.after.digest);
    EXPECT_FALSE(p.after.absent);
    EXPECT_EQ(p.summary, r.summary);
    EXPECT_EQ(p.status, RecordStatus::LANDED);
    EXPECT_EQ(p.fileTime, 1798134186);
    EXPECT_EQ(localTimeText(p), "24.12.2026 20:43:05");

    // West of Greenwich, across midnight; a file that was not there.
    HistoryRecord w = sampleRecord();
    w.offsetMinutes = -330;
    w.before = {};
    w.version.clear();
    w.event = HistoryEvent::OUTSIDE;
    parseRecordFile(recordLine(w), parsed);
    ASSERT_EQ(parsed.records.size(), 1u);
    EXPECT_EQ(parsed.records[0].offsetMinutes, -330);
    EXPECT_EQ(localTimeText(parsed.records[0]), "24.12.2026 12:13:05");
    EXPECT_TRUE(parsed.records[0].before.absent);
    EXPECT_TRUE(parsed.records[0].version.empty());
    EXPECT_EQ(parsed.records[0].event, HistoryEvent::OUTSIDE);
    EXPECT_EQ(parsed.records[0].status, RecordStatus::PENDING);
}

// Every way a line can be bad is one damaged line: the records around it
// still read.
TEST(HistoryRecords, ADamagedOrCutLineIsLeftOutAndTheRestStillReads) {
    const HistoryRecord r = sampleRecord();
    HistoryRecord next = r;
    next.number = 13;
    const std::string good = recordLine(r), later = recordLine(next);
    std::string wrongDate = good;
    wrongDate.replace(wrongDate.find("24.12.2026 20"), 2, "32");
    std::string badDigest = good;
    badDigest.replace(badDigest.find("5e1f"), 4, "5E1G");
    const struct {
        const char* name;
        std::string bad;
    } cases[] = {
        {"a field short", good.substr(0, good.rfind('\t')) + "\r\n"},
        {"a field too many", good.substr(0, good.size() - 2) + "\textra\r\n"},
        {"the 32nd of December", wrongDate},
        {"a check sum that is no number", badDigest},
        {"an unknown event", std::string(good).replace(good.find("записан"_cp), 7, "saved!!")},
        {"an outcome of no record", "99\tзаписано\t5\r\n"_cp},
        {"an outcome with a word of its own", "12\tготово\r\n"_cp},
        {"bytes of another file", std::string("\x02\x00\x05\x01\x0e\x05\x05\n", 8)},
    };
    for (const auto& c : cases) {
        ParsedRecords parsed;
        parseRecordFile("# comment\r\n" + good + c.bad + "\r\n" + later, parsed);
        EXPECT_EQ(parsed.damagedLines, 1) << c.name;
        ASSERT_EQ(parsed.records.size(), 2u) << c.name;
        EXPECT_EQ(parsed.records[1].number, 13) << c.name;
        EXPECT_FALSE(parsed.cutAtEnd) << c.name;
    }
    // A line that a kill cut short, at the end: damaged and marked, with
    // the bytes of the whole lines before it.
    ParsedRecords parsed;
    const std::string whole = good + "12\tзаписано\t17"_cp + "\r\n";
    parseRecordFile(whole + later.substr(0, 30), parsed);
    EXPECT_TRUE(parsed.cutAtEnd);
    EXPECT_EQ(parsed.damagedLines, 1);
    EXPECT_EQ(parsed.wholeLength, whole.size());
    ASSERT_EQ(parsed.records.size(), 1u);
    EXPECT_EQ(parsed.records[0].status, RecordStatus::LANDED);
    // A save that failed, and the outcome that a start wrote again later.
    parseRecordFile(good + "12\tне записано\r\n"_cp, parsed);
    EXPECT_EQ(parsed.records[0].status, RecordStatus::NOT_LANDED);
    // Lines ended by LF alone, as an editor on Linux leaves them.
    std::string lf = good;
    lf.erase(lf.size() - 2, 1);
    parseRecordFile(lf, parsed);
    EXPECT_EQ(parsed.records.size(), 1u);
    EXPECT_EQ(parsed.damagedLines, 0);
}

TEST(HistoryNames, AreDosNamesThatSayWhoseTheyAre) {
    const struct {
        const char* file;
        int32_t number;
        const char* record;
        const char* version;
    } cases[] = {
        {"stations.x", 12, "stations.txt", "st-00012.x"},
        {"STATIONS.X", 3, "stations.txt", "st-00003.x"},
        {"7.emp", 12, "7.txt", "7-000012.emp"},
        {"7.EMP", 999999, "7.txt", "7-999999.emp"},
        {"7.emp", 1000000, "7.txt", "7-00LFLS.emp"},  // past six decimal digits: base 36
        {"100.emp", 42, "100.txt", "100-0042.emp"},
        {"32767.emp", 5, "32767.txt", "32767-05.emp"},
        {"32767.emp", 1300, "32767.txt", "32767-04.emp"},  // round: told apart by the check sum
        {"instruct.mnu", 1, "", ""},
        {"07.emp", 1, "", ""},
        {"7.bak", 1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordFileName(c.file), c.record) << c.file;
        EXPECT_EQ(versionFileName(c.file, c.number), c.version) << c.file << " " << c.number;
        const std::string v = versionFileName(c.file, c.number);
        if (v.empty()) continue;
        // Eight characters, a dot and at most three.
        EXPECT_LE(v.find('.'), 8u) << v;
        EXPECT_LE(v.size() - v.find('.') - 1, 3u) << v;
    }
    EXPECT_EQ(dataFileOfRecordFile("STATIONS.TXT"), "stations.x");
    EXPECT_EQ(dataFileOfRecordFile("7.txt"), "7.emp");
    EXPECT_EQ(dataFileOfRecordFile("settings.txt"), "");
    EXPECT_EQ(dataFileOfRecordFile("7-000012.emp"), "");
}

TEST(HistorySummaries, SayWhatChangedInAFewWords) {
    auto then = std::make_unique<Scheme>(), now = std::make_unique<Scheme>();
    *then = Scheme{};
    *now = Scheme{};
    now->elementCount = 2;
    now->elements[0] = {6, 0, 14, 5, 5};
    now->elements[1] = {2, 0, 14, 6, 5};
    now->lineCount = 1;
    now->lines[0] = {LINE_KIND_BUS, 14, 1, 1, 9, 1};
    SchemeDiff d;
    diffSchemes(*then, *now, d);
    EXPECT_EQ(schemeSummary(d), "элементы: добавлено 2; шины: добавлено 1"_cp);
    now->cardCount = 8;
    for (int i = 0; i < 8; ++i) now->cards[i] = {{5, 5}, {}};
    *then = *now;
    then->cardCount = 0;
    then->elements[0].colour = 3;
    for (int i = 0; i < 8; ++i) {
        now->cards[i].point = {uint8_t(10 + i), 1};
        now->elements[0] = {6, 0, 14, 5, 5};
    }
    // Cards on points where an element stands in both: here none, so only
    // the colour counts.
    diffSchemes(*then, *now, d);
    EXPECT_EQ(schemeSummary(d), "элементы: перекрашено 1"_cp);

    StationTable a{}, b{};
    auto row = [](StationTable& t, int16_t id, const char* name) {
        StationRecord& r = t.rows[t.count++];
        r.id = id;
        std::strcpy(r.name, name);
    };
    row(a, 1, "Северная"_cp);
    row(a, 2, "Южная"_cp);
    row(a, 3, "Озёрная"_cp);
    row(b, 1, "Северная"_cp);
    row(b, 3, "Озёрная-2"_cp);
    row(b, 4, "Новая"_cp);
    EXPECT_EQ(registerSummary(a, b),
              "добавлена 4 \"Новая\"; переименована 3 \"Озёрная\" в \"Озёрная-2\"; удалена 2 "
              "\"Южная\""_cp);
    StationTable c{};
    row(c, 3, "Озёрная"_cp);
    row(c, 2, "Южная"_cp);
    row(c, 1, "Северная"_cp);
    EXPECT_EQ(registerSummary(a, c), "изменён порядок подстанций"_cp);
    StationTable many{};
    for (int16_t i = 1; i <= 7; ++i) row(many, i, "x");
    EXPECT_EQ(registerSummary(StationTable{}, many), "добавлено подстанций 7"_cp);
}

TEST(HistoryRetention, KeepsRecentWeeksWholeAndThenTheLastVersionOfEachDayAndMonth) {
    const long long day = 86400, now = 1798134185;  // 24.12.2026 17:43:05 UTC
    const Retention r{28, 365};
    // Oldest first; at UTC+3, so 22:00 UTC is the next local day.
    const std::vector<VersionTime> v = {
        {now - 800 * day, 180},                    // 0: past the year, alone in its month: kept
        {now - 400 * day, 180},                    // 1: past the year, not the last of its month
        {now - 399 * day, 180},                    // 2: the last of that month
        {now - 100 * day - 3600, 180},             // 3: in the year, not the last of its day
        {now - 100 * day, 180},                    // 4: the last of its day
        {now - 40 * day - 20 * 3600, 180},         // 5: the UTC day before 6, its local day ...
        {now - 40 * day - 17 * 3600 - 1800, 180},  // 6: ... the same: 5 goes
        {now - 27 * day, 180},                     // 7: in the four weeks: all kept
        {now - 27 * day + 60, 180},                // 8
        {now + 2 * day, 180},                      // 9: from a PC whose clock is fast: kept
        {now - 5 * day, 180},                      // 10: the newest, kept whatever its age
    };
    const std::vector<bool> keep = versionsToKeep(v, now, r);
    EXPECT_EQ(keep, (std::vector<bool>{true, false, true, false, true, false, true, true, true,
                                       true, true}));
    EXPECT_EQ(versionsToKeep({{now - 1000 * day, 0}}, now, r), std::vector<bool>{true});
    EXPECT_TRUE(versionsToKeep({}, now, r).empty());

    // The settings as a person writes them, in either encoding.
    int bad = 0;
    Retention read = parseRetention(retentionText({10, 90}), &bad);
    EXPECT_EQ(read.allVersionsDays, 10);
    EXPECT_EQ(read.dailyVersionsDays, 90);
    EXPECT_EQ(bad, 0);
    read = parseRetention(u8s(u8"\uFEFFхранить ВСЕ ВЕРСИИ, дней: 7\r\n"
                              u8"Затем последнюю версию каждого дня, дней: много\r\n"),
                          &bad);
    EXPECT_EQ(read.allVersionsDays, 7);
    EXPECT_EQ(read.dailyVersionsDays, 365);
    EXPECT_EQ(bad, 1);
    read = parseRetention("", &bad);
    EXPECT_EQ(read.allVersionsDays, 28);
    EXPECT_EQ(bad, 0);
}

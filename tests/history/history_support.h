#pragma once
// Shared by the history's tests: a data folder whose history starts afresh,
// schemes and registers to save, and looks into the history folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "history/history_content.h"
#include "history/history_journal.h"
#include "history/history_record.h"
#include "history/history_store.h"
#include "platform/files.h"
#include "scheme/scheme.h"
#include "support/file_images.h"
#include "support/folder_listing.h"
#include "support/scheme_builders.h"
#include "support/test_support.h"

// A scheme of `elements` elements along row 1.
inline std::string schemeOf(int elements, uint8_t type = 6) {
    auto s = std::make_unique<Scheme>();
    *s = Scheme{};
    for (int i = 0; i < elements; ++i) addSchemeElement(type, 0, 14, uint8_t(i + 1), 1, *s);
    return schemeBytes(*s);
}

// A scheme's bytes saved as `name` through the program's save; -1 for bytes
// that are no scheme.
inline int16_t saveSchemeAs(const char* name, const std::string& bytes) {
    if (decodeScheme(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), scheme) !=
        1)
        return -1;
    return saveScheme(name);
}

// A change made by hand for a fixture: from `before` (null: no file) to
// `after`, keeping `version` ("-": none), by petrov on pc-1.
inline HistoryRecord handChange(int number, long long utc, const std::string* before,
                                const std::string& after, const char* version,
                                DataFileKind kind = DataFileKind::SCHEME,
                                const std::string& summary = {}) {
    HistoryRecord r;
    r.number = number;
    r.utc = utc;
    r.user = "petrov";
    r.host = "pc-1";
    r.machine = "-";
    r.version = version;
    if (before)
        r.before = {false, (long long)before->size(),
                    contentDigest(contentOf(kind, *before, true))};
    r.after = {false, (long long)after.size(), contentDigest(contentOf(kind, after, true))};
    r.summary = summary;
    return r;
}
// Its lines as a record file holds them once it landed.
inline std::string landedLines(HistoryRecord r) {
    r.status = RecordStatus::LANDED;
    r.fileTime = r.utc;
    return recordLine(r) + outcomeLine(r);
}

class HistoryTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        resetHistoryRun();
        setenv("USER", "ivanov", 1);
    }
    void TearDown() override {
        setFileOps(nullptr);
        setHistoryFileOps(nullptr);
        resetHistoryRun();
        SystemTest::TearDown();
    }

    static int16_t save(const char* name, const std::string& bytes) {
        return saveSchemeAs(name, bytes);
    }

    // The history folder's names, sorted.
    std::vector<std::string> historyFiles() const { return folderNames(folder / "history"); }
    std::string historyFile(const std::string& name) const { return readFile("history/" + name); }

    // The changes of a file as the screens read them.
    static std::vector<JournalEntry> changesOf(const char* name) {
        HistoryReading reading;
        readFileHistory("", name, reading);
        return reading.entries;
    }
    static std::string stateAfter(const JournalEntry& e, VersionRead expected = VersionRead::READ) {
        std::string bytes;
        EXPECT_EQ(readRecordVersion("", e, bytes), expected) << e.file << " #" << e.record.number;
        return bytes;
    }
};

#pragma once
// Where the history's files are, in the data folder or in another folder
// (the exporter's), and the reading of a record file, shared by the store
// that writes the history and the journal that reads it.
#include <string>
#include <string_view>

#include "history/history_names.h"
#include "history/history_record.h"
#include "platform/files.h"
#include "scheme/scheme.h"

FileOps& historyFileOps();

// While one lives, the file layer's calls are the history's (history_store.h).
class HistoryCalls {
  public:
    HistoryCalls() : previous_(&fileOps()) { setFileOps(&historyFileOps()); }
    ~HistoryCalls() { setFileOps(previous_); }
    HistoryCalls(const HistoryCalls&) = delete;
    HistoryCalls& operator=(const HistoryCalls&) = delete;

  private:
    FileOps* previous_;
};

// The history folder of a data folder ("" the current one), as the disk
// spells it, "/"-ended; its own name when there is none yet.
std::string historyFolderOf(const std::string& dataFolder);
// A file of the history folder, found whatever its case (a folder copied
// from DOS holds 7.TXT and 7-000012.EMP); the name as given when none is
// there (errno then says why). What the look found goes to `look`, and
// whether anything has the name to `found`.
std::string historyPath(const std::string& folder, std::string_view name, FileLook* look = nullptr,
                        bool* found = nullptr);

// Reads a record file whole; false when it exists but cannot be read, true
// with no records for a file that is not there.
bool readRecordFile(const std::string& path, ParsedRecords& parsed);

// The largest record file the history reads, far more than a lifetime of
// saves (a record is a line of about 150 bytes).
constexpr size_t RECORD_FILE_LIMIT = size_t(64) << 20;
// The largest version file the history keeps and reads: the largest scheme
// and then some, for a data file that holds more than its tables.
constexpr size_t VERSION_FILE_LIMIT = size_t(MAX_SCHEME_FILE_SIZE) * 2;
// What the history reads of its settings file.
constexpr size_t SETTINGS_FILE_LIMIT = 64 * 1024;

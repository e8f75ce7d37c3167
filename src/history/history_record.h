#pragma once
// The history's text: one record file for each data file of the folder, a
// text a person reads without the program, code page 866 with DOS line ends
// like the instruction texts. Each change is one line of fields parted by
// tabs:
//
//   number, local time, the local clock's offset from UTC, the time in UTC,
//   user, PC, machine, event, the version file kept, the file's size and
//   check sum before the change, and after it, what changed
//
//   12  24.12.2026 20:43:05  +03:00  UTC 24.12.2026 17:43:05  ivanov  pc-2  -
//       записан  7-000012.emp  433  0f3c...  458  5e1f...  элементы: добавлено 2
//
// and its outcome a second, short line once the file has been replaced (or
// has failed to be): "12  записано  1766609025" (the data file's time, in
// seconds since 1970 UTC) or "12  не записано". A record without that line
// is pending: the save was cut short, and the next copy that holds the file's
// lock settles it by what the data file holds. Lines from "#" are comments.
// A change keeps the version it replaced: the file as it was before, in the
// version file the record names ("-" when there was none, or it could not
// be kept); the state the change made is the next change's version, or the
// data file itself. A size and check sum of "-" is no file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class HistoryEvent : uint8_t {
    INITIAL,  // the state the file had when its history began
    SAVED,    // written by this program
    OUTSIDE,  // found changed by another program (the DOS program, a copy)
    REMOVED,  // taken out of the folder (its substation deleted)
};

enum class RecordStatus : uint8_t {
    PENDING,     // no outcome written yet
    LANDED,      // the data file holds the state
    NOT_LANDED,  // the save failed: the state never was the file's
};

// A state of a data file: no file, or one of this size whose content has
// this check sum (contentDigest).
struct FileState {
    bool absent = true;
    long long size = 0;
    uint64_t digest = 0;
};

struct HistoryRecord {
    int32_t number = 0;
    long long utc = 0;                // seconds since 1970
    int offsetMinutes = 0;            // how far the PC's clock was ahead of UTC
    std::string user, host, machine;  // code page 866; "-" when not known
    HistoryEvent event = HistoryEvent::SAVED;
    std::string version;  // the version file of `before`; empty when none was kept
    FileState before, after;
    std::string summary;  // code page 866
    RecordStatus status = RecordStatus::PENDING;
    long long fileTime = 0;  // the data file's time when it landed; 0 when not known
};

// The line of a record and of its outcome, each with its CR LF.
std::string recordLine(const HistoryRecord& record);
std::string outcomeLine(const HistoryRecord& record);
// The comment that begins a record file.
std::string recordFileHeader(const std::string& dataFileName);

// A record file read: the records in file order with their outcomes, and
// how many lines could not be read (damaged, or cut short at the end).
struct ParsedRecords {
    std::vector<HistoryRecord> records;
    int damagedLines = 0;
    bool cutAtEnd = false;   // the last line has no line end: a write cut short
    size_t wholeLength = 0;  // the bytes up to the end of the last whole line
};
void parseRecordFile(std::string_view text, ParsedRecords& parsed);

// The record's local time as it is written: "24.12.2026 20:43:05"; and in
// UTC.
std::string localTimeText(const HistoryRecord& record);
std::string utcTimeText(long long utc);

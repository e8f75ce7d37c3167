#pragma once
// The history's reading side, for the screens and the exporter: the changes
// of one data file or of a whole data folder, and the versions they left.
// Reading writes nothing, so a copy that only shows the data reads the
// history as well. A record still pending (a save in progress on another
// copy, or cut short by a kill) is shown only when the data file holds its
// state; records whose save did not land are never shown.
#include <string>
#include <vector>

#include "history/history_record.h"

struct JournalEntry {
    std::string file;  // the data file: "stations.x", "7.emp"
    HistoryRecord record;
    // Where the state the change made is kept: the version file of the next
    // change of the file (empty when that kept none), or, for the newest,
    // the data file itself.
    std::string afterVersion;
    bool afterInDataFile = false;
};

struct HistoryReading {
    std::vector<JournalEntry> entries;  // oldest first
    int damagedLines = 0;               // lines of the record files that could not be read
    int futureRecords = 0;              // records whose time is after this PC's clock
    int unreadableFiles = 0;            // record files that are there but cannot be read
    bool folderIsFile = false;          // "history" is not a folder
    bool folderUnreadable = false;
    // The register's last change found it sharing no substation with the
    // one the history knew: a history brought from another data folder.
    bool otherFolder = false;
};

// The changes of one data file of the folder `dataFolder` ("" the current
// one), since it last came into the folder (a scheme whose substation was
// deleted, and whose number a new one got, starts again). False when there
// is no history to read (none kept, or it cannot be read: see `reading`).
bool readFileHistory(const std::string& dataFolder, const std::string& dataFile,
                     HistoryReading& reading);
// Whether the file's history shows any change, read from the end of its
// record file only: cheap enough for every opening of a scheme.
bool fileHistoryShowsChanges(const std::string& dataFolder, const std::string& dataFile);
// Every change of every data file of the folder, oldest first by time.
bool readFolderJournal(const std::string& dataFolder, HistoryReading& reading);

// The state a change made: its bytes, when they are kept and are what the
// record says (its size and check sum): the next change's version file, or
// the data file for the newest change. NOT_KEPT when the version was given
// up (thinned, or never seen: replaced by another program).
enum class VersionRead { READ, NOT_KEPT, DAMAGED };
VersionRead readRecordVersion(const std::string& dataFolder, const JournalEntry& entry,
                              std::string& bytes);

// What could not be read, told in Russian (code page 866, lines parted by
// "\n"); empty when everything read.
std::string readingNote(const HistoryReading& reading);

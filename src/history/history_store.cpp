// The history's writing side: the save's record, the settling of what a kill
// left, the changes other programs made, and the thinning of old versions.
// See history_store.h for the order of a save's steps.
//
// A record file is read from its end: a save needs only the last few
// records (the last state and whether it landed), so a file of thousands of
// records costs a save no more than one of ten; and what this run read or
// wrote of a record file and of a data file is kept while their sizes and
// times say they have not changed, so that a copy's second save of a file
// reads nothing again. The record lines are added at the end of the file,
// never rewritten; only what a save that did not land added is cut off
// again, and a line that a kill cut short, by the next copy that holds the
// file's lock, before it adds its own.
#include "history/history_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

#include "history/history_content.h"
#include "history/history_files.h"
#include "history/history_names.h"
#include "history/history_record.h"
#include "history/history_retention.h"
#include "history/history_summary.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "platform/local_time.h"

namespace {

// The few last records a save needs are in the last bytes of the file: a
// record line is about 150 bytes.
constexpr size_t TAIL_BYTES = 16 * 1024;
// The largest data file whose version is kept.
constexpr size_t VERSION_LIMIT = VERSION_FILE_LIMIT;
// A file's versions are thinned at every so many of its records.
constexpr int32_t THINNING_STEP = 32;

FileOps plainCalls;  // the system's own calls
FileOps* ownCalls = nullptr;

// ---------------------------------------------------------------------------
// What the user is told.

enum class Trouble { FOLDER_IS_FILE, READ_ONLY, NO_ACCESS, FULL, FAILING, COUNT };

bool told[int(Trouble::COUNT)] = {};
std::string problems;
// The system keeps no history folder (the page): nothing is kept, and
// nothing is said.
bool notKeptHere = false;
bool historyKept = true;

const char* troubleText(Trouble t) {
    switch (t) {
        case Trouble::FOLDER_IS_FILE:
            return "История изменений не ведётся: в папке\nданных history - файл, а не папка"_cp;
        case Trouble::READ_ONLY:
            return "История изменений не записана: папка\nhistory только для чтения"_cp;
        case Trouble::NO_ACCESS:
            return "История изменений не записана: нет\nдоступа к папке history"_cp;
        case Trouble::FULL:
            return "История изменений не записана:\nдиск полон"_cp;
        default:
            return "История изменений не записана\n(сбой диска или сети)"_cp;
    }
}

void tell(Trouble t) {
    if (told[int(t)]) return;
    told[int(t)] = true;
    if (!problems.empty()) problems += "\n";
    problems += troubleText(t);
}

// The trouble an errno of a failed history call stands for.
void troubleOf(int error) {
    if (error == ENOSYS) {
        notKeptHere = true;
        return;
    }
    if (error == ENOTDIR || error == EEXIST)
        tell(Trouble::FOLDER_IS_FILE);
    else if (error == EROFS)
        tell(Trouble::READ_ONLY);
    else if (error == EACCES || error == EPERM)
        tell(Trouble::NO_ACCESS);
    else if (error == ENOSPC
#ifdef EDQUOT
             || error == EDQUOT
#endif
    )
        tell(Trouble::FULL);
    else
        tell(Trouble::FAILING);
}

// ---------------------------------------------------------------------------
// The data file as it stands, read through the history's calls.

struct DataState {
    std::string path;  // as the folder spells the name
    bool readable = false;
    bool exists = false;
    bool isLink = false;
    std::string bytes;
    uint64_t digest = 0;  // of the content
    long long fileTime = 0;

    FileState state() const {
        return exists ? FileState{false, (long long)bytes.size(), digest} : FileState{};
    }
};

uint64_t emptyDigest(DataFileKind kind) {
    return contentDigest(contentOf(kind, {}, false));
}

// What this run last read or wrote of each data file, so that the next save
// of the same file reads it again only when its size or time says it has
// changed since.
// The data folder these are of: a program works in one, tests in many.
std::string dataFolderNow() {
    std::error_code ignored;
    return std::filesystem::current_path(ignored).string();
}

struct KnownData {
    std::string folder;
    std::string name;
    long long size = 0;
    DataState state;
};
std::vector<KnownData> knownData;

KnownData* knownOf(const char* name) {
    const std::string folder = dataFolderNow();
    for (KnownData& k : knownData)
        if (k.name == name && k.folder == folder) return &k;
    return nullptr;
}

void remember(const char* name, const DataState& d) {
    KnownData* k = knownOf(name);
    if (k == nullptr) {
        knownData.push_back({dataFolderNow(), name, 0, {}});
        k = &knownData.back();
    }
    k->size = (long long)d.bytes.size();
    k->state = d;
}

void forget(const char* name) {
    const std::string folder = dataFolderNow();
    for (auto it = knownData.begin(); it != knownData.end(); ++it) {
        if (it->name == name && it->folder == folder) {
            knownData.erase(it);
            return;
        }
    }
}

DataState readData(const char* name, DataFileKind kind) {
    const KnownData* known = knownOf(name);
    DataState d;
    d.path = known ? known->state.path : resolveDataFile(name);
    FileLook look;
    if (fileOps().lookAt(d.path.c_str(), look) == 0) {
        if (known && known->state.exists && look.regular && look.size == known->size &&
            look.modified == known->state.fileTime)
            return known->state;
        if (look.regular && readFileByPath(d.path, d.bytes, VERSION_LIMIT)) {
            d.readable = d.exists = true;
            d.isLink = look.link;
            d.fileTime = look.modified;
        }
    } else if (errno == ENOENT && known) {
        // Spelt otherwise now, perhaps (a folder whose names differ in case).
        forget(name);
        return readData(name, kind);
    } else {
        // Only a name that nothing has is a missing file.
        d.readable = errno == ENOENT;
    }
    if (!d.exists) d.bytes.clear();
    d.digest = contentDigest(contentOf(kind, d.bytes, d.exists));
    if (d.readable) remember(name, d);
    return d;
}

// ---------------------------------------------------------------------------
// One data file's history.

// What one save has added to the history so far, so that a save that does
// not land can take it back: the history changes when the data does.
struct Added {
    bool folderMade = false;
    bool recordFileNew = false;
    long long recordSizeBefore = 0;
    std::vector<std::string> versions;
};

struct FileHistory {
    const char* name = nullptr;
    DataFileKind kind = DataFileKind::OTHER;
    std::string folder;      // "history/"
    std::string recordPath;  // "history/7.txt"
    ParsedRecords tail;      // the last records of the file
    long long fileSize = 0;  // of the record file
    bool fromStart = true;   // the tail is the whole file
    Added added;
};

const HistoryRecord* lastRecord(const FileHistory& h) {
    return h.tail.records.empty() ? nullptr : &h.tail.records.back();
}

const HistoryRecord* lastLanded(const FileHistory& h) {
    for (auto it = h.tail.records.rbegin(); it != h.tail.records.rend(); ++it)
        if (it->status == RecordStatus::LANDED) return &*it;
    return nullptr;
}

uint64_t digestOf(const FileHistory& h, const FileState& s) {
    return s.absent ? emptyDigest(h.kind) : s.digest;
}

// Reads the record file's last records; false (errno) when it is there but
// cannot be read. A tail without a landed record, in a file longer than the
// tail, is read again whole.
bool readTail(FileHistory& h) {
    h.tail = ParsedRecords{};
    h.fileSize = 0;
    h.fromStart = true;
    std::string text;
    for (size_t want : {TAIL_BYTES, RECORD_FILE_LIMIT}) {
        if (!readFileTailByPath(h.recordPath, want, text, h.fileSize)) {
            if (errno != ENOENT) return false;
            h.fileSize = 0;
            return true;
        }
        h.fromStart = (long long)text.size() == h.fileSize;
        // The first line of a tail is cut: it starts after its first line end.
        size_t skip = 0;
        if (!h.fromStart) {
            skip = text.find('\n');
            skip = skip == std::string::npos ? text.size() : skip + 1;
        }
        parseRecordFile(std::string_view(text).substr(skip), h.tail);
        h.tail.wholeLength += size_t(h.fileSize) - text.size() + skip;
        if (h.fromStart || lastLanded(h) != nullptr) return true;
    }
    return true;
}

// The record files' ends as this run last read or wrote them, told still
// good by the file's size.
struct KnownTail {
    std::string folder;
    std::string recordPath;
    long long fileSize = 0;
    bool fromStart = true;
    ParsedRecords tail;
};
std::vector<KnownTail> knownTails;

// Keeps the record file's end for the next save of the same file, with no
// more records than a save needs.
void keepTail(const FileHistory& h) {
    if (h.tail.cutAtEnd) return;
    const std::string folder = dataFolderNow();
    KnownTail* known = nullptr;
    for (KnownTail& k : knownTails)
        if (k.recordPath == h.recordPath && k.folder == folder) known = &k;
    if (known == nullptr) {
        knownTails.emplace_back();
        known = &knownTails.back();
    }
    *known = {folder, h.recordPath, h.fileSize, h.fromStart, h.tail};
    std::vector<HistoryRecord>& records = known->tail.records;
    if (records.size() > 8) {
        records.erase(records.begin(), records.end() - 8);
        known->fromStart = false;
    }
}

// Finds the history of a data file, making the folder when `make`. False
// when there is none (and `make` is false), or on trouble (errno).
bool openHistory(FileHistory& h, const char* name, DataFileKind kind, bool make) {
    h = FileHistory{};
    h.name = name;
    h.kind = kind;
    // The record file as this program names it is looked at first, which
    // tells the folder too; only a history spelt otherwise (from DOS) costs
    // more looks.
    FileLook look;
    h.folder = std::string(HISTORY_FOLDER_NAME) + "/";
    h.recordPath = h.folder + recordFileName(name);
    bool there = fileOps().lookAt(h.recordPath.c_str(), look) == 0;
    if (!there) {
        h.folder = historyFolderOf("");
        h.recordPath = historyPath(h.folder, recordFileName(name), &look, &there);
    }
    if (make && !there) {
        const std::string folder = h.folder.substr(0, h.folder.size() - 1);
        if (!makeFolderAtPath(folder, &h.added.folderMade)) {
            // A data folder that takes no new name (its files may be
            // written, the folder not) has no history, and nothing to tell:
            // the saves there work as they always have. Asked again at the
            // next save, as the refusal may be a full disk's (some FAT
            // drivers say so) that leaves an empty folder behind.
            if (errno == EACCES || errno == EPERM || errno == EROFS) {
                removeFolderAtPath(folder);
                errno = 0;
            }
            return false;
        }
        // A new folder gets its settings, for a person to find and change.
        if (h.added.folderMade) {
            const std::string text = retentionText(Retention{});
            writeNewFileAtPath(h.folder + HISTORY_SETTINGS_NAME, text.data(), text.size());
        }
    }
    bool read = false;
    const std::string folder = dataFolderNow();
    for (const KnownTail& known : knownTails) {
        if (known.recordPath == h.recordPath && known.folder == folder && there &&
            known.fileSize == look.size) {
            h.tail = known.tail;
            h.fileSize = known.fileSize;
            h.fromStart = known.fromStart;
            read = true;
        }
    }
    if (!read && !readTail(h)) return false;
    h.added.recordFileNew = h.fileSize == 0;
    h.added.recordSizeBefore = h.tail.cutAtEnd ? (long long)h.tail.wholeLength : h.fileSize;
    if (!make && h.fileSize == 0) {
        errno = 0;
        return false;
    }
    return true;
}

std::string cp866Name(const std::string& utf8) {
    std::string out;
    for (char32_t c : decodeUtf8(utf8)) {
        const int b = unicodeToCp866(c);
        out += b < 0x20 ? '?' : char(b);
    }
    return out;
}

// Who this copy is, asked once a run.
CopyIdentity who;

HistoryRecord newRecord(const FileHistory& h, HistoryEvent event) {
    HistoryRecord r;
    const HistoryRecord* last = lastRecord(h);
    r.number = last ? last->number + 1 : 1;
    r.event = event;
    const std::time_t now = std::time(nullptr);
    r.utc = (long long)now;
    LocalTime local;
    r.offsetMinutes = localTimeOf(now, local) ? int(local.minutesAheadOfUtc) : 0;
    if (event == HistoryEvent::OUTSIDE) {
        r.user = r.host = r.machine = "-";
    } else {
        if (who.host.empty()) who = thisCopy();
        r.user = cp866Name(who.user);
        r.host = cp866Name(who.host);
        r.machine = who.machine.empty() ? "-" : who.machine;
    }
    return r;
}

// Adds lines at the end of the record file: its header first when the file
// is new, after cutting off a last line that a kill cut short.
bool append(FileHistory& h, const std::string& lines, bool flush) {
    if (h.tail.cutAtEnd) {
        if (!truncateFileAtPath(h.recordPath, (long long)h.tail.wholeLength)) return false;
        h.tail.cutAtEnd = false;
        h.fileSize = (long long)h.tail.wholeLength;
    }
    const std::string text = (h.fileSize == 0 ? recordFileHeader(h.name) : std::string()) + lines;
    if (!appendToFileAtPath(h.recordPath, text.data(), text.size(), flush)) return false;
    h.fileSize += (long long)text.size();
    return true;
}

// Keeps the state the record's change replaces as its version file (named
// in the record, which is written first): a second name for the data file
// where the file system makes links, its bytes otherwise. A version that a
// kill left of a record that did not land is this copy's to replace, as the
// holder of the file's lock. `linked` says which way it was kept.
bool keepVersion(FileHistory& h, const HistoryRecord& r, const DataState& old, bool& linked) {
    linked = false;
    if (r.version.empty()) return true;
    // A new name, as this program spells its names.
    const std::string path = h.folder + r.version;
    // A data file that is a symbolic link is copied: a link to the link
    // would follow the live file.
    if (!old.isLink) {
        int made = fileOps().link(old.path.c_str(), path.c_str());
        if (made != 0 && errno == EEXIST && fileOps().unlink(path.c_str()) == 0)
            made = fileOps().link(old.path.c_str(), path.c_str());
        linked = made == 0;
    }
    if (!linked) {
        if (errno == EEXIST) fileOps().unlink(path.c_str());
        if (!writeNewFileAtPath(path, old.bytes.data(), old.bytes.size())) return false;
    }
    h.added.versions.push_back(path);
    return true;
}

void removeVersion(const FileHistory& h, const HistoryRecord& r) {
    if (!r.version.empty()) fileOps().unlink(historyPath(h.folder, r.version).c_str());
}

// Takes back what a save that did not land has added; where the record file
// cannot be cut back, the pending record is told not to have landed.
void takeBack(FileHistory& h, HistoryRecord& pending) {
    for (const std::string& path : h.added.versions) fileOps().unlink(path.c_str());
    if (h.added.recordFileNew) {
        fileOps().unlink(h.recordPath.c_str());
    } else if (h.fileSize != h.added.recordSizeBefore &&
               !truncateFileAtPath(h.recordPath, h.added.recordSizeBefore) && pending.number > 0) {
        pending.status = RecordStatus::NOT_LANDED;
        append(h, outcomeLine(pending), false);
    }
    if (h.added.folderMade) {
        fileOps().unlink((h.folder + HISTORY_SETTINGS_NAME).c_str());
        removeFolderAtPath(h.folder.substr(0, h.folder.size() - 1));
    }
}

// A record left pending is settled by what the data file holds now: the
// state it made, or (for anything else) the save did not land.
bool settleLast(FileHistory& h, const DataState& now) {
    HistoryRecord* last = h.tail.records.empty() ? nullptr : &h.tail.records.back();
    if (last == nullptr || last->status != RecordStatus::PENDING) return true;
    const bool landed = digestOf(h, last->after) == now.digest;
    last->status = landed ? RecordStatus::LANDED : RecordStatus::NOT_LANDED;
    last->fileTime = landed ? now.fileTime : 0;
    if (!append(h, outcomeLine(*last), false)) return false;
    if (!landed) removeVersion(h, *last);
    return true;
}

// The bytes a record's version keeps, when they are what it says.
bool readVersionBytes(const FileHistory& h, const HistoryRecord& r, std::string& bytes) {
    return !r.version.empty() && !r.before.absent &&
           readFileByPath(historyPath(h.folder, r.version), bytes, VERSION_LIMIT) &&
           (long long)bytes.size() == r.before.size &&
           contentDigest(contentOf(h.kind, bytes, true)) == r.before.digest;
}

// A change another program made goes on record as found: at the file's own
// time, by nobody the history knows. What it replaced is the state this run
// last wrote, when it did (kept then as the record's version), and
// otherwise gone: the record says so.
bool recordOutside(FileHistory& h, const DataState& d, const HistoryRecord& known,
                   const KnownData* lastWritten) {
    HistoryRecord r = newRecord(h, HistoryEvent::OUTSIDE);
    // Not before the record it follows (FAT keeps times to two seconds).
    if (d.fileTime > 0) r.utc = std::max(d.fileTime, known.utc);
    r.before = known.after;
    r.after = d.state();
    const bool seen = lastWritten && lastWritten->state.exists &&
                      lastWritten->state.digest == digestOf(h, known.after);
    if (seen) {
        r.version = versionFileName(h.name, r.number);
        const std::string path = h.folder + r.version;
        if (!writeNewFileAtPath(path, lastWritten->state.bytes.data(),
                                lastWritten->state.bytes.size()))
            return false;
        h.added.versions.push_back(path);
        r.summary = changeSummary(h.kind, lastWritten->state.bytes, true, d.bytes, d.exists);
    } else {
        r.summary = known.after.absent ? changeSummary(h.kind, {}, false, d.bytes, d.exists)
                                       : "прежняя версия не сохранилась: изменения не известны"_cp;
    }
    // A history brought from another data folder meets a register it never
    // knew: told where the history is shown. It is judged by the last
    // register the history saw, or by the newest it kept.
    std::string seenRegister;
    if (h.kind == DataFileKind::REGISTER) {
        if (seen) seenRegister = lastWritten->state.bytes;
        for (auto it = h.tail.records.rbegin(); !seen && it != h.tail.records.rend(); ++it)
            if (it->status == RecordStatus::LANDED && readVersionBytes(h, *it, seenRegister)) break;
    }
    if (!seenRegister.empty()) {
        StationTable a{}, b{};
        bool shared = !registerFromBytes(seenRegister, a) || !registerFromBytes(d.bytes, b) ||
                      a.count == 0 || b.count == 0;
        for (int i = 0; i < a.count && !shared; ++i)
            for (int j = 0; j < b.count && !shared; ++j)
                shared = a.rows[i].id == b.rows[j].id &&
                         std::strncmp(a.rows[i].name, b.rows[j].name, STATION_NAME_SIZE) == 0;
        if (!shared) r.summary = std::string(OTHER_REGISTER_NOTE) + "; " + r.summary;
    }
    r.status = RecordStatus::LANDED;
    r.fileTime = d.fileTime;
    if (!append(h, recordLine(r) + outcomeLine(r), true)) return false;
    h.tail.records.push_back(r);
    return true;
}

// Brings the history up to the data file as it is: a pending record
// settled, a change made outside recorded.
bool catchUp(FileHistory& h, const DataState& d, const KnownData* lastWritten) {
    if (!settleLast(h, d)) return false;
    const HistoryRecord* known = lastLanded(h);
    if (known == nullptr || digestOf(h, known->after) == d.digest) return true;
    return recordOutside(h, d, *known, lastWritten);
}

// ---------------------------------------------------------------------------
// Thinning.

bool retentionKnown = false;
Retention retention;

// A version the editor brought back, told in the next record that saves it.
struct BroughtBack {
    std::string folder, name, when;
    uint64_t digest = 0;
};
std::vector<BroughtBack> broughtBack;

// The record's summary led by the version it brings back, where it does.
std::string withBroughtBack(const char* name, const DataState& after, std::string summary) {
    const std::string folder = dataFolderNow();
    for (auto it = broughtBack.begin(); it != broughtBack.end(); ++it) {
        if (it->name != name || it->folder != folder) continue;
        const bool same = it->digest == after.digest;
        const std::string when = it->when;
        broughtBack.erase(it);
        if (same)
            return "возвращена версия от "_cp + when + (summary.empty() ? "" : "; " + summary);
        break;
    }
    return summary;
}

// Gives up the versions the retention no longer keeps. A version holds the
// state the record before it made, so it is as old as that record.
void thin(const FileHistory& h) {
    if (!retentionKnown) {
        std::string text;
        if (readFileByPath(historyPath(h.folder, HISTORY_SETTINGS_NAME), text, SETTINGS_FILE_LIMIT))
            retention = parseRetention(text);
        retentionKnown = true;
    }
    ParsedRecords all;
    if (!readRecordFile(h.recordPath, all)) return;
    std::vector<const HistoryRecord*> kept;
    std::vector<VersionTime> times;
    const HistoryRecord* before = nullptr;
    for (const HistoryRecord& r : all.records) {
        if (r.status != RecordStatus::LANDED) continue;
        if (!r.version.empty()) {
            kept.push_back(&r);
            const HistoryRecord& made = before ? *before : r;
            times.push_back({made.utc, made.offsetMinutes});
        }
        before = &r;
    }
    const std::vector<bool> keep = versionsToKeep(times, (long long)std::time(nullptr), retention);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (keep[i]) continue;
        // A version name given again after its number went round belongs to
        // the newest record of that name, which stays.
        bool again = false;
        for (size_t j = i + 1; j < kept.size(); ++j) again |= kept[j]->version == kept[i]->version;
        if (!again) removeVersion(h, *kept[i]);
    }
}

// A scheme's name (ASCII) as a folder that ignores case compares it.
std::string lowerAscii(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return name;
}

// Settles the history of one file, for a copy that holds the file's lock.
void settleFile(FileHistory& h) {
    const DataState now = readData(h.name, h.kind);
    if (!now.readable) return;
    if (!catchUp(h, now, nullptr)) troubleOf(errno);
    // A line that a full disk or a power cut left short goes, even when
    // there is nothing to add after it.
    if (h.tail.cutAtEnd && truncateFileAtPath(h.recordPath, (long long)h.tail.wholeLength)) {
        h.tail.cutAtEnd = false;
        h.fileSize = (long long)h.tail.wholeLength;
    }
    keepTail(h);
}

// Runs a change of the data file on record: `change` is the data file's own
// save or move, `after` the state it makes.
template <typename Change>
int onRecord(const char* name, DataFileKind kind, HistoryEvent event, const DataState& after,
             const std::string& summaryNote, Change change) {
    HistoryRecord r;
    FileHistory h;
    bool pending = false;
    bool linked = false;
    int error = 0;
    DataState old;
    {
        HistoryCalls calls;
        const KnownData* known = knownOf(name);
        const KnownData lastWritten = known ? *known : KnownData{};
        old = readData(name, kind);
        // A file that cannot be read is the data file's own save to refuse;
        // a change to the same content is no change.
        const bool changes = old.readable && old.digest != after.digest;
        if (changes && openHistory(h, name, kind, true) &&
            catchUp(h, old, known ? &lastWritten : nullptr)) {
            r = newRecord(h, event);
            r.before = old.state();
            r.after = after.state();
            r.summary = summaryNote.empty()
                            ? withBroughtBack(name, after,
                                              changeSummary(kind, old.bytes, old.exists,
                                                            after.bytes, after.exists))
                            : summaryNote;
            if (old.exists) r.version = versionFileName(name, r.number);
            // The record before its version, so that no version is ever
            // without a record that the next start would settle. Not
            // flushed: a kill leaves the line to the file system, and a
            // record that a power cut takes is found again, as a change
            // made outside, by the next start.
            pending = append(h, recordLine(r), false) && keepVersion(h, r, old, linked);
        }
        if (changes && !pending) {
            error = errno;
            takeBack(h, r);
        }
    }
    const int landed = change();
    HistoryCalls calls;
    // Told only when the change that could not go on record did land.
    if (error == ENOSYS || (landed && !pending && error != 0)) troubleOf(error);
    if (!pending) return landed;
    if (!landed) {
        takeBack(h, r);
        return landed;
    }
    FileLook look;
    if (!after.exists) {
        forget(name);
    } else if (fileOps().lookAt(old.path.c_str(), look) == 0) {
        r.fileTime = look.modified;
        DataState now = after;
        now.path = old.path;
        now.fileTime = look.modified;
        remember(name, now);
    }
    // A save that wrote the file in place (a folder that takes no new file)
    // wrote through the version's link as well: the version becomes a copy.
    const std::string version = h.folder + r.version;
    const bool writtenThrough =
        linked && (fileOps().lookAt(version.c_str(), look) != 0 || look.size != r.before.size ||
                   look.modified != old.fileTime);
    if (writtenThrough) {
        fileOps().unlink(version.c_str());
        if (!writeNewFileAtPath(version, old.bytes.data(), old.bytes.size())) r.version.clear();
    }
    r.status = RecordStatus::LANDED;
    // An outcome that cannot be written leaves the record pending, for the
    // next holder of the lock to settle.
    if (!append(h, outcomeLine(r), false)) troubleOf(errno);
    h.tail.records.push_back(r);
    // Versions are thinned every so many changes of a file, which reads its
    // record file whole.
    if (r.number % THINNING_STEP == 0) thin(h);
    keepTail(h);
    return landed;
}

}  // namespace

void setHistoryFileOps(FileOps* ops) {
    ownCalls = ops;
}

FileOps& historyFileOps() {
    return ownCalls ? *ownCalls : plainCalls;
}

int replaceDataFileOnRecord(const char* name, const void* data, size_t length) {
    const DataFileKind kind = dataFileKind(name);
    if (!historyKept || kind == DataFileKind::OTHER || notKeptHere || dataFileUnreadable(name))
        return replaceDataFile(name, data, length);
    DataState after;
    after.exists = after.readable = true;
    after.bytes.assign(static_cast<const char*>(data), length);
    after.digest = contentDigest(contentOf(kind, after.bytes, true));
    return onRecord(name, kind, HistoryEvent::SAVED, after, {},
                    [&] { return replaceDataFile(name, data, length); });
}

int setDataFileAsideOnRecord(const char* name, const char* asideName) {
    const DataFileKind kind = dataFileKind(name);
    if (!historyKept || kind == DataFileKind::OTHER || notKeptHere || dataFileUnreadable(name))
        return setDataFileAside(name, asideName);
    DataState gone;
    gone.readable = true;
    gone.digest = emptyDigest(kind);
    return onRecord(name, kind, HistoryEvent::REMOVED, gone, "убран в "_cp + std::string(asideName),
                    [&] { return setDataFileAside(name, asideName); });
}

int takeDataFileBackOnRecord(const char* keptName, const char* name, const void* data,
                             size_t length) {
    const DataFileKind kind = dataFileKind(name);
    if (!historyKept || kind == DataFileKind::OTHER || notKeptHere || dataFileUnreadable(name))
        return setDataFileAside(keptName, name);
    DataState after;
    after.exists = after.readable = true;
    after.bytes.assign(static_cast<const char*>(data), length);
    after.digest = contentDigest(contentOf(kind, after.bytes, true));
    const std::string summary = "взят из "_cp + std::string(keptName) + "; " +
                                changeSummary(kind, {}, false, after.bytes, true);
    return onRecord(name, kind, HistoryEvent::SAVED, after, summary,
                    [&] { return setDataFileAside(keptName, name); });
}

void noteVersionBroughtBack(const char* name, const std::string& bytes, const std::string& when) {
    const DataFileKind kind = dataFileKind(name);
    const std::string folder = dataFolderNow();
    for (auto it = broughtBack.begin(); it != broughtBack.end(); ++it) {
        if (it->name == name && it->folder == folder) {
            broughtBack.erase(it);
            break;
        }
    }
    broughtBack.push_back({folder, name, when, contentDigest(contentOf(kind, bytes, true))});
}

void settleHistory(const StationTable& stations, bool registerHeld) {
    if (!historyKept || notKeptHere) return;
    // A record file rewritten whole (where files grow in place no longer)
    // goes through a temporary file, which a killed copy leaves behind.
    removeStaleTemporariesIn(historyFolderOf(""));
    HistoryCalls calls;
    FileHistory h;
    if (registerHeld && openHistory(h, "stations.x", DataFileKind::REGISTER, false)) settleFile(h);
    // The data folder listed once, for the spelling of every scheme's name
    // (the first in byte order of those that differ only in case).
    std::vector<std::string> names;
    const bool listed = listFolderAtPath("", names) != 0;
    std::map<std::string, std::string> spelt;
    for (const std::string& n : names) {
        auto [at, added] = spelt.emplace(lowerAscii(n), n);
        if (!added && n < at->second) at->second = n;
    }
    for (int i = 0; i < stations.count && i < MAX_STATIONS; ++i) {
        const std::string name = schemeFileName(stations.rows[i].id);
        if (!openHistory(h, name.c_str(), DataFileKind::SCHEME, false)) continue;
        // The quick look: a file whose size and time are what its last
        // landed record says has not changed since.
        const HistoryRecord* last = lastRecord(h);
        if (last && last->status != RecordStatus::PENDING) last = lastLanded(h);
        FileLook look;
        bool there = false;
        if (!listed) {
            there = fileOps().lookAt(resolveDataFile(name.c_str()).c_str(), look) == 0;
        } else if (const auto found = spelt.find(lowerAscii(name)); found != spelt.end()) {
            there = fileOps().lookAt(found->second.c_str(), look) == 0;
        } else {
            errno = ENOENT;
        }
        if (last && last->status == RecordStatus::LANDED &&
            ((last->after.absent && !there && errno == ENOENT) ||
             (!last->after.absent && there && look.size == last->after.size &&
              last->fileTime != 0 && look.modified == last->fileTime)))
            continue;
        // A file saved again unchanged (or made empty where none was) keeps
        // what the record says under a new time: read, it needs no lock.
        if (last && last->status == RecordStatus::LANDED && !h.tail.cutAtEnd) {
            const DataState now = readData(name.c_str(), DataFileKind::SCHEME);
            if (now.readable && digestOf(h, last->after) == now.digest) continue;
        }
        // Another copy that holds the scheme settles it itself. What was read
        // above was read without the lock: the holder may have saved and let
        // go since, so the record file is read again under it.
        if (lockDataFile(name.c_str()) != LockResult::TAKEN) continue;
        if (openHistory(h, name.c_str(), DataFileKind::SCHEME, false)) settleFile(h);
        unlockDataFile(name.c_str());
    }
}

std::string takeHistoryProblem() {
    std::string p;
    p.swap(problems);
    return p;
}

void keepHistory(bool on) {
    historyKept = on;
}

void resetHistoryRun() {
    for (bool& t : told) t = false;
    problems.clear();
    notKeptHere = false;
    retentionKnown = false;
    retention = Retention{};
    knownData.clear();
    knownTails.clear();
    broughtBack.clear();
    who = CopyIdentity{};
}

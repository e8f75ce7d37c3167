#include "history/history_journal.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "history/history_content.h"
#include "history/history_files.h"
#include "history/history_summary.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"

namespace {

// A record more than this ahead of the PC's clock was made on a PC whose
// clock is wrong (or this one's is).
constexpr long long FUTURE_MARGIN_S = 300;

std::string folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return name;
}

// Whether the history folder is there to read; what stands in its way goes
// into `reading`.
bool folderThere(const std::string& folder, HistoryReading& reading) {
    FileLook look;
    const std::string path = folder.substr(0, folder.size() - 1);
    if (fileOps().lookAt(path.c_str(), look) != 0) {
        if (errno != ENOENT) reading.folderUnreadable = true;
        return false;
    }
    // A folder is neither a regular file nor a link that points nowhere.
    if (look.regular) {
        reading.folderIsFile = true;
        return false;
    }
    return true;
}

std::string dataFilePath(const std::string& dataFolder, const std::string& name) {
    if (dataFolder.empty()) return resolveDataFile(name.c_str());
    const std::string found = findFileInFolder(dataFolder, name);
    return found.empty() ? dataFolder + "/" + name : found;
}

// The content check sum of the data file as it is now.
bool currentDigest(const std::string& dataFolder, const std::string& name, uint64_t& digest) {
    const DataFileKind kind = dataFileKind(name);
    std::string bytes;
    const std::string path = dataFilePath(dataFolder, name);
    bool exists = true;
    if (!readFileByPath(path, bytes, VERSION_FILE_LIMIT)) {
        if (errno != ENOENT) return false;
        exists = false;
    }
    digest = contentDigest(contentOf(kind, bytes, exists));
    return true;
}

uint64_t digestOf(const std::string& file, const FileState& s) {
    return s.absent ? contentDigest(contentOf(dataFileKind(file), {}, false)) : s.digest;
}

// The records of one record file that the journal shows, oldest first.
void takeRecords(const std::string& dataFolder, const std::string& file, ParsedRecords& parsed,
                 bool sinceRemoval, HistoryReading& reading) {
    reading.damagedLines += parsed.damagedLines;
    const long long now = (long long)std::time(nullptr);
    const size_t first = reading.entries.size();
    for (size_t i = 0; i < parsed.records.size(); ++i) {
        HistoryRecord& r = parsed.records[i];
        if (r.status == RecordStatus::NOT_LANDED) continue;
        if (r.status == RecordStatus::PENDING) {
            // Only the last record can be pending for good: each save
            // settles the one before it. Its state shows when the file holds it.
            uint64_t digest = 0;
            if (i + 1 != parsed.records.size() || !currentDigest(dataFolder, file, digest) ||
                digest != digestOf(file, r.after))
                continue;
        }
        // The change before this one made the state it replaced: it is kept
        // in this change's version file.
        if (reading.entries.size() > first) {
            JournalEntry& previous = reading.entries.back();
            previous.afterInDataFile = false;
            if (previous.record.after.digest == r.before.digest &&
                previous.record.after.absent == r.before.absent)
                previous.afterVersion = r.version;
        }
        if (sinceRemoval && r.event == HistoryEvent::REMOVED) {
            reading.entries.resize(first);
            continue;
        }
        if (r.utc > now + FUTURE_MARGIN_S) ++reading.futureRecords;
        reading.entries.push_back({file, std::move(r), {}, true});
    }
}

}  // namespace

bool readFileHistory(const std::string& dataFolder, const std::string& dataFile,
                     HistoryReading& reading) {
    HistoryCalls calls;
    reading = HistoryReading{};
    const std::string folder = historyFolderOf(dataFolder);
    if (!folderThere(folder, reading)) return false;
    ParsedRecords parsed;
    if (!readRecordFile(historyPath(folder, recordFileName(dataFile)), parsed)) {
        ++reading.unreadableFiles;
        return false;
    }
    takeRecords(dataFolder, dataFile, parsed, true, reading);
    return true;
}

bool fileHistoryShowsChanges(const std::string& dataFolder, const std::string& dataFile) {
    HistoryCalls calls;
    const std::string path = historyPath(historyFolderOf(dataFolder), recordFileName(dataFile));
    std::string tail;
    long long size = 0;
    if (!readFileTailByPath(path, 4096, tail, size)) return false;
    // The first line of a tail may be cut; what follows it reads whole.
    const size_t start = (long long)tail.size() < size ? tail.find('\n') + 1 : 0;
    ParsedRecords parsed;
    parseRecordFile(std::string_view(tail).substr(std::min(start, tail.size())), parsed);
    for (auto it = parsed.records.rbegin(); it != parsed.records.rend(); ++it) {
        if (it->status != RecordStatus::LANDED) continue;
        return it->event != HistoryEvent::REMOVED;
    }
    // A tail of records that did not land says nothing: the whole file does.
    HistoryReading reading;
    return parsed.records.empty()
               ? false
               : readFileHistory(dataFolder, dataFile, reading) && !reading.entries.empty();
}

bool readFolderJournal(const std::string& dataFolder, HistoryReading& reading) {
    HistoryCalls calls;
    reading = HistoryReading{};
    const std::string folder = historyFolderOf(dataFolder);
    if (!folderThere(folder, reading)) return false;
    std::vector<std::string> names;
    if (!listFolderAtPath(folder.substr(0, folder.size() - 1), names)) {
        reading.folderUnreadable = true;
        return false;
    }
    // Of two spellings of one record file, the first in byte order.
    std::sort(names.begin(), names.end());
    std::vector<std::string> seen;
    for (const std::string& name : names) {
        const std::string file = dataFileOfRecordFile(name);
        if (file.empty() || std::find(seen.begin(), seen.end(), folded(name)) != seen.end())
            continue;
        seen.push_back(folded(name));
        ParsedRecords parsed;
        if (!readRecordFile(folder + name, parsed)) {
            ++reading.unreadableFiles;
            continue;
        }
        takeRecords(dataFolder, file, parsed, false, reading);
    }
    for (auto it = reading.entries.rbegin(); it != reading.entries.rend(); ++it) {
        if (it->file != "stations.x") continue;
        reading.otherFolder = it->record.event == HistoryEvent::OUTSIDE &&
                              it->record.summary.rfind(OTHER_REGISTER_NOTE, 0) == 0;
        break;
    }
    // By time, each file's changes kept in their own order: a change is
    // placed no earlier than the one before it in its file, whatever the
    // clocks that timed the two.
    std::vector<std::pair<long long, size_t>> order(reading.entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const bool sameFile = i > 0 && reading.entries[i].file == reading.entries[i - 1].file;
        const long long utc = reading.entries[i].record.utc;
        order[i] = {sameFile ? std::max(utc, order[i - 1].first) : utc, i};
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<JournalEntry> sorted;
    sorted.reserve(order.size());
    for (const auto& o : order) sorted.push_back(std::move(reading.entries[o.second]));
    reading.entries.swap(sorted);
    return true;
}

VersionRead readRecordVersion(const std::string& dataFolder, const JournalEntry& entry,
                              std::string& bytes) {
    HistoryCalls calls;
    bytes.clear();
    const FileState& after = entry.record.after;
    if (after.absent) return VersionRead::READ;
    std::string path;
    if (entry.afterInDataFile) {
        path = dataFilePath(dataFolder, entry.file);
    } else if (!entry.afterVersion.empty()) {
        path = historyPath(historyFolderOf(dataFolder), entry.afterVersion);
    } else {
        return VersionRead::NOT_KEPT;
    }
    if (!readFileByPath(path, bytes, VERSION_FILE_LIMIT)) {
        bytes.clear();
        return errno == ENOENT ? VersionRead::NOT_KEPT : VersionRead::DAMAGED;
    }
    const DataFileKind kind = dataFileKind(entry.file);
    if ((long long)bytes.size() == after.size &&
        contentDigest(contentOf(kind, bytes, true)) == after.digest)
        return VersionRead::READ;
    bytes.clear();
    // The data file changed since its newest record: that state is gone.
    return entry.afterInDataFile ? VersionRead::NOT_KEPT : VersionRead::DAMAGED;
}

std::string readingNote(const HistoryReading& r) {
    std::string note;
    auto add = [&note](const std::string& line) { note += (note.empty() ? "" : "\n") + line; };
    if (r.folderIsFile) add("В папке данных history - файл, а не папка"_cp);
    if (r.folderUnreadable) add("Папка истории history не читается"_cp);
    if (r.unreadableFiles)
        add("Не читаются файлы истории: "_cp + std::to_string(r.unreadableFiles));
    if (r.damagedLines)
        add("Повреждённых строк истории пропущено: "_cp + std::to_string(r.damagedLines));
    if (r.otherFolder)
        add("История, похоже, из другой папки данных:\nсписок подстанций не совпадает с прежним"_cp);
    if (r.futureRecords)
        add("Записей со временем позже часов этого ПК: "_cp + std::to_string(r.futureRecords) +
            "\n(часы одного из ПК неверны?)"_cp);
    return note;
}

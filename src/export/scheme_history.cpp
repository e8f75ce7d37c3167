// The exporter's side of the history. Every change and every kept version
// comes from the history's reader, which checks a version against the size
// and check sum its record gives; the exporter only chooses which state it
// wants and says, in Russian, why it cannot have one.
#include "export/scheme_history.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "export/album.h"
#include "export/cards_xlsx.h"
#include "export/data_folder.h"
#include "export/drawing_names.h"
#include "export/export_files.h"
#include "export/export_text.h"
#include "history/history_content.h"
#include "history/history_rows.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/start_folder.h"
#include "platform/system_files.h"
#include "platform/utf8_literal.h"
#include "shell/startup.h"

namespace {

std::string baseName(const std::string& path) {
    // Without a separator the whole path is the name; a path that ends in one gives an empty name.
    const size_t slash = path.find_last_of(pathSeparators());
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The data file's name as the history knows it: "7.emp", "stations.x".
std::string historyName(const std::string& path) {
    std::string name = baseName(path);
    // So "7.EMP" finds the history of "7.emp". The cast is needed because tolower is undefined for
    // negative values, which a byte above 127 may be as a char.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string offsetText(int minutes) {
    char text[16];
    // The sign is written apart from the digits, or an offset of less than an hour would lose it:
    // -30 gives "-00:30", and -210 gives "-03:30".
    const int a = std::abs(minutes);
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    return text;
}

// "24.12.2026 17:43:05" as "2026-12-24 17:43:05", which sorts as it reads.
std::string isoText(const std::string& dmy) {
    // Anything shorter than a full date and time is passed on as it is, since substr throws when
    // it starts past the end. The last piece, from 10 on, keeps the space before the time.
    if (dmy.size() < 19) return dmy;
    return dmy.substr(6, 4) + "-" + dmy.substr(3, 2) + "-" + dmy.substr(0, 2) + dmy.substr(10);
}

const char* eventWord(HistoryEvent event) {
    switch (event) {
        case HistoryEvent::INITIAL:
            return u8s(u8"исходный");
        case HistoryEvent::OUTSIDE:
            return u8s(u8"вне программы");
        case HistoryEvent::REMOVED:
            return u8s(u8"убран");
        default:
            return u8s(u8"записан");
    }
}

std::string utf8Of(const std::string& cp866) {
    return shownTextUtf8(cp866);
}

// "-" is what a record holds for a field nobody knew.
std::string known(const std::string& cp866) {
    return cp866 == "-" ? std::string() : utf8Of(cp866);
}

// The changes of `file` of the data folder `folder` (no file: of all its
// files), or a message why there are none to read.
bool readHistoryOf(const std::string& folder, const std::string& file, HistoryReading& reading,
                   std::string& error) {
    // `reading` is of use after a failure too: its flags decide between the reader's own account
    // of what went wrong and the plain message that the folder has no history.
    const bool read =
        file.empty() ? readFolderJournal(folder, reading) : readFileHistory(folder, file, reading);
    if (read) return true;
    if (reading.folderIsFile || reading.folderUnreadable || reading.unreadableFiles) {
        error = historyNoteUtf8(reading);
    } else {
        error = u8s(u8"в папке данных ") + folder +
                u8s(u8" нет истории изменений (папки history): её пишет программа при "
                    u8"каждом сохранении");
    }
    return false;
}

std::string whenAndWho(const JournalEntry& e) {
    return utf8Of(whenText(e.record)) + ", " + utf8Of(whoText(e.record));
}

// Whether an entry is a change the inscription lists: a save, or a change
// made outside the program.
bool isChange(const JournalEntry& e) {
    return e.record.event == HistoryEvent::SAVED || e.record.event == HistoryEvent::OUTSIDE;
}

}  // namespace

std::string historyNoteUtf8(const HistoryReading& reading) {
    std::string note = cp866ToUtf8(readingNote(reading));
    // The note goes out as one line of error output, so its line breaks become spaces.
    std::replace(note.begin(), note.end(), '\n', ' ');
    return note;
}

std::vector<bool> journalNumberColumns() {
    // One flag for each column of journalTable: 0 is the record's number, 6 the substation's. A
    // column added or moved there must be moved here as well.
    std::vector<bool> numbers(12, false);
    numbers[0] = numbers[6] = true;
    return numbers;
}

// The first row is the heading; the records follow in the order of reading.entries. A record made
// exactly at sinceUtc is kept.
CardTable journalTable(const HistoryReading& reading, const StationTable& stations,
                       long long sinceUtc) {
    CardTable table{{u8s(u8"№"), u8s(u8"Дата и время"), u8s(u8"Пояс"), u8s(u8"UTC"), u8s(u8"Кто"),
                     u8s(u8"ПК"), u8s(u8"Подстанция"), u8s(u8"Название"), u8s(u8"Файл"),
                     u8s(u8"Событие"), u8s(u8"Что изменено"), u8s(u8"Прежняя версия")}};
    for (const JournalEntry& e : reading.entries) {
        const HistoryRecord& r = e.record;
        if (r.utc < sinceUtc) continue;
        std::string number, name;
        if (dataFileKind(e.file) == DataFileKind::REGISTER) {
            // The register belongs to no single substation, so its number cell stays empty.
            name = u8s(u8"список подстанций");
        } else {
            // atoi stops at the point, so "7.emp" gives 7. A substation the register doesn't list
            // keeps its number and gets an empty name. The name's length is bounded by its field,
            // so it is read no further even without a closing zero.
            const int id = std::atoi(e.file.c_str());
            number = std::to_string(id);
            for (int i = 0; i < stations.count; ++i)
                if (stations.rows[i].id == id)
                    name = shownTextUtf8(
                        std::string_view(stations.rows[i].name,
                                         strnlen(stations.rows[i].name, STATION_NAME_SIZE - 1)));
        }
        // The cells must follow the heading's order. Local time stands next to its offset, and UTC
        // is turned round to year first so that the column sorts as text.
        table.push_back({std::to_string(r.number), localTimeText(r), offsetText(r.offsetMinutes),
                         isoText(utcTimeText(r.utc)), known(r.user), known(r.host), number, name,
                         e.file, eventWord(r.event), utf8Of(r.summary), r.version});
    }
    return table;
}

// Settles whether one file or a folder is meant, reads the history, builds the table and only then
// replaces the output file, so a failure in any earlier step leaves an existing output alone.
// Returns 0 when all is written, 1 on failure and STATUS_LEFT_OUT when the file is written but the
// reader had something to note.
int runJournal(const ExportOptions& o, std::FILE* errors) {
    std::string error;
    // A data file's name is a file's history even when the file is gone (a
    // deleted substation's scheme); anything else is a folder.
    FileLook look;
    const bool there = fileOps().lookAt(o.schemePath.c_str(), look) == 0;
    // What exists is judged by what it is; only a path with nothing behind it is judged by its
    // name.
    const bool oneFile =
        there ? look.regular : dataFileKind(historyName(o.schemePath)) != DataFileKind::OTHER;
    const std::string folder = oneFile ? folderOfPath(o.schemePath) : o.schemePath;
    const std::string file = oneFile ? historyName(o.schemePath) : std::string();
    HistoryReading reading;
    // Only an existing file can get here with a foreign name, since a missing one counted as a
    // file because its name was a data file's.
    if (oneFile && dataFileKind(file) == DataFileKind::OTHER) {
        error = o.schemePath + u8s(u8" — не файл данных программы: журнал ведётся для N.emp и "
                                   u8"stations.x, или для всей папки данных");
    } else if (const FolderState state = folderState(folder); state != FolderState::USABLE) {
        error = folderProblem(state, folder);
    } else {
        // The result isn't needed: a failure shows in `error`, which is tested next for all three
        // branches.
        readHistoryOf(folder, file, reading, error);
    }
    if (!error.empty()) {
        std::fprintf(errors, "substations-export: %s\n", error.c_str());
        return 1;
    }
    // The register names the substations; without one the numbers stand alone.
    StationTable stations{};
    std::string ignored;
    // An unreadable register doesn't stop the journal; with count 0 the name column is just empty
    // for the schemes.
    if (!readRegister(folder, stations, ignored)) stations.count = 0;
    const CardTable table = journalTable(reading, stations, o.sinceUtc);
    std::string out;
    if (o.cardsForm != CardsForm::Xlsx) {
        out = csvText(table, o.cardsForm);
    } else {
        const DrawingNames names = drawingNamesOfFolder(folder);
        WorkbookInfo info{u8s(u8"Журнал изменений ") + names.network, names.people[DRAWN_BY], 0};
        // The workbook's date is that of the newest record, not of the run, so the same history
        // gives the same date. Entries before sinceUtc count too, though the table leaves them
        // out.
        for (const JournalEntry& e : reading.entries)
            info.created = std::max<std::time_t>(info.created, std::time_t(e.record.utc));
        if (!cardsWorkbook({{u8s(u8"Журнал изменений"), table, journalNumberColumns()}}, info, out,
                           error)) {
            std::fprintf(errors, "substations-export: %s\n", error.c_str());
            return 1;
        }
    }
    if (!replaceOutputFile(o.outputPath, out, error)) {
        std::fprintf(errors, "substations-export: %s\n", error.c_str());
        return 1;
    }
    // Reported only after the file is in place: the journal is usable, and the status tells the
    // caller that it may be incomplete.
    const std::string note = historyNoteUtf8(reading);
    if (note.empty()) return 0;
    std::fprintf(errors, "substations-export: %s\n", note.c_str());
    return STATUS_LEFT_OUT;
}

// Finds the record whose result is the wanted state, has the reader fetch its bytes and turns them
// into `then`. `since` describes the comparison for the reader of the drawing. Returns 0 with
// `error` set when the state can't be had; `since`, `note` and `then` may already be changed by
// that time.
int16_t olderSchemeState(const ExportOptions& o, Scheme& then, std::string& since,
                         std::string& note, std::string& error) {
    const std::string folder = folderOfPath(o.schemePath);
    const std::string file = historyName(o.schemePath);
    HistoryReading reading;
    if (dataFileKind(file) != DataFileKind::SCHEME) {
        error =
            o.schemePath + u8s(u8" — не схема папки данных (N.emp): у него нет истории изменений");
        return 0;
    }
    if (!readHistoryOf(folder, file, reading, error)) return 0;
    note = historyNoteUtf8(reading);
    const std::vector<JournalEntry>& entries = reading.entries;
    // A history can be read and still hold nothing for this scheme. Everything below relies on at
    // least one entry: front(), back() and the step back from `first`.
    if (entries.empty()) {
        error = u8s(u8"в истории нет изменений схемы ") + file +
                u8s(u8": они записываются при каждом сохранении");
        return 0;
    }
    // The state wanted, as an entry whose "after" it is.
    JournalEntry state;
    // Only names the state in the messages; the reading itself goes by `state`.
    std::string version;
    if (o.since == SinceKind::Version) {
        // Searched from the newest entry back, so if a number occurs twice the later record is
        // taken.
        auto it = std::find_if(entries.rbegin(), entries.rend(), [&](const JournalEntry& e) {
            return e.record.number == o.sinceVersion;
        });
        if (it == entries.rend()) {
            error = u8s(u8"в истории схемы ") + file + u8s(u8" нет версии ") +
                    std::to_string(o.sinceVersion) + u8s(u8"; есть версии ") +
                    std::to_string(entries.front().record.number) + u8s(u8"–") +
                    std::to_string(entries.back().record.number);
            return 0;
        }
        state = *it;
        version = std::to_string(o.sinceVersion);
        since = u8s(u8"Изменения после версии ") + version + " (" + whenAndWho(state) + ")";
    } else {
        // The state the scheme had at the moment: the one the last change
        // before it made, or before the first change the one that change
        // replaced, which its own version file keeps.
        const auto first = std::find_if(entries.begin(), entries.end(), [&](const JournalEntry& e) {
            return e.record.utc >= o.sinceUtc;
        });
        since = u8s(u8"Изменения с ") + o.sinceText;
        if (first != entries.begin()) {
            // With changes at 10:00, 12:00 and 15:00, a moment of 13:00 finds the 15:00 entry and
            // steps back to 12:00. A moment of exactly 12:00 gives the 10:00 state, as a change at
            // the moment itself counts as made since. A moment after the last change finds end(),
            // and the step back gives the last entry.
            state = *(first - 1);
            version = std::to_string(state.record.number);
            since += u8s(u8" против версии ") + version + " (" + whenAndWho(state) + ")";
        } else {
            // No record has this state as its result, so one is made up: the first change's
            // "before" becomes the "after", with the version file that change kept. The flag is
            // cleared because the state comes from that file and not from the data file.
            state = *first;
            state.record.after = first->record.before;
            state.afterVersion = first->record.version;
            state.afterInDataFile = false;
            version = u8s(u8"до изменения ") + std::to_string(first->record.number);
            since += u8s(u8" против схемы до начала её истории (") + whenAndWho(*first) + ")";
        }
    }
    std::string bytes;
    // Emptied first because a state in which the file was absent is never parsed below: it
    // succeeds as an empty scheme, and everything in the present one then counts against nothing.
    then.elementCount = then.lineCount = then.labelCount = then.cardCount = 0;
    switch (readRecordVersion(folder, state, bytes)) {
        case VersionRead::NOT_KEPT:
            error = u8s(u8"версия ") + version + u8s(u8" схемы ") + file +
                    u8s(u8" не хранится: старые версии прореживаются, а изменённую другой "
                        u8"программой прежнюю сохранить нельзя");
            return 0;
        case VersionRead::DAMAGED:
            error = u8s(u8"файл версии ") + version + u8s(u8" схемы ") + file +
                    u8s(u8" повреждён или подменён: он не тот, что записан в истории");
            return 0;
        case VersionRead::READ:
            break;
    }
    // The bytes are the recorded ones at this point, yet they may still not parse as a scheme,
    // which gets a message of its own.
    if (!state.record.after.absent && !schemeFromBytes(bytes, then)) {
        error = u8s(u8"версия ") + version + u8s(u8" схемы ") + file +
                u8s(u8" не читается как схема: её таблицы не сходятся с длиной");
        return 0;
    }
    return 1;
}

// Fills the title block's change rows from the scheme's history. The rows are cleared before
// anything can fail, so a file that is no scheme or has no readable history leaves them blank,
// without a message.
void addChangeRows(TitleBlock& block, const std::string& schemePath) {
    for (ChangeRow& row : block.changes) row = ChangeRow{};
    const std::string file = historyName(schemePath);
    if (dataFileKind(file) != DataFileKind::SCHEME) return;
    HistoryReading reading;
    if (!readFileHistory(folderOfPath(schemePath), file, reading)) return;
    // Entries are taken from the newest back and rows from the bottom up, so the newest change
    // stands in the last row, older ones above it. When there are more changes than rows the
    // oldest are left out; when fewer, the upper rows stay blank.
    int row = CHANGE_ROWS;
    for (auto it = reading.entries.rbegin(); it != reading.entries.rend() && row > 0; ++it) {
        if (!isChange(*it)) continue;
        const HistoryRecord& r = it->record;
        // The first ten characters are the date: "24.12.2026" loses the two at position 6 and
        // becomes "24.12.26".
        std::string date = localTimeText(r).substr(0, 10);
        date.erase(6, 2);  // DD.MM.YY, as the date cells hold it
        block.changes[--row] = {std::to_string(r.number), std::to_string(block.sheet), "",
                                utf8Of(whoText(r)), date};
    }
}

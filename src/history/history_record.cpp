// Writing and reading the record lines. A line that does not read as a whole
// record or outcome is counted as damaged and left out; the rest of the file
// still reads, so one bad line never hides the history around it.
#include "history/history_record.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp866_literal.h"

namespace {

// Stands in the order of HistoryEvent's values: recordLine indexes it by the event and parseRecord
// turns the index back into one. The words are stored in the files and compared byte for byte, so
// a changed word makes lines already written count as damaged.
const char* const EVENT_WORDS[] = {"исходный"_cp, "записан"_cp, "вне программы"_cp, "убран"_cp};
const char* const LANDED_WORD = "записано"_cp;
const char* const NOT_LANDED_WORD = "не записано"_cp;

// Days since 1970-01-01 of a civil date, and back (the proleptic Gregorian
// calendar), so that times read the same on every system whatever its time
// zone.
long long daysFromCivil(int y, int m, int d) {
    // January and February count as the last months of the year before, which puts the leap day at
    // the year's end. For 01.01.1970, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
    // 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Division cuts toward zero, so a negative year is moved down by 399 first to land in the era
    // below.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // The terms take out the leap days, so that 365 divides evenly into years. The last one
    // matters on the era's final day: doe 146096 would otherwise give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here: mp 0 is March, and 10 and 11 are January and February, which
    // belong to the next civil year, hence the one added to y below.
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int((long long)yoe + era * 400 + (m <= 2));
}

long long floorDiv(long long a, long long b) {
    // Rounds down where plain division would cut toward zero: second -1 falls on day -1 with 86399
    // seconds in it, so it reads 31.12.1969 23:59:59 and no part of the time is negative.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::string dateTimeText(long long seconds) {
    int y = 0, m = 0, d = 0;
    const long long days = floorDiv(seconds, 86400);
    const long long inDay = seconds - days * 86400;
    civilFromDays(days, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", d, m, y, int(inDay / 3600),
                  int(inDay / 60 % 60), int(inDay % 60));
    return text;
}

bool digitsOnly(std::string_view s, size_t minimum = 1) {
    // Eighteen digits fit a long long, so number() cannot overflow on text that passed here.
    if (s.size() < minimum || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

long long number(std::string_view s) {
    // Copied into a string because atoll needs a terminating zero, which a view into the line does
    // not have.
    return std::atoll(std::string(s).c_str());
}

// "24.12.2026 17:43:05" to seconds since 1970.
bool parseDateTime(std::string_view s, long long& seconds) {
    if (s.size() != 19 || s[2] != '.' || s[5] != '.' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':')
        return false;
    const std::string_view parts[] = {s.substr(0, 2),  s.substr(3, 2),  s.substr(6, 4),
                                      s.substr(11, 2), s.substr(14, 2), s.substr(17, 2)};
    for (std::string_view p : parts)
        if (!digitsOnly(p)) return false;
    const int d = int(number(parts[0])), m = int(number(parts[1])), y = int(number(parts[2]));
    const int hh = int(number(parts[3])), mm = int(number(parts[4])), ss = int(number(parts[5]));
    if (m < 1 || m > 12 || d < 1 || d > 31 || hh > 23 || mm > 59 || ss > 59) return false;
    seconds = daysFromCivil(y, m, d) * 86400 + hh * 3600 + mm * 60 + ss;
    return true;
}

std::string offsetText(int minutes) {
    char text[16];
    // The sign is written apart from the digits, so that -210 gives "-03:30" and an offset under
    // an hour, such as -30, keeps its minus.
    const int a = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    return text;
}

bool parseOffset(std::string_view s, int& minutes) {
    if (s.size() != 6 || (s[0] != '+' && s[0] != '-') || s[3] != ':' ||
        !digitsOnly(s.substr(1, 2)) || !digitsOnly(s.substr(4, 2)))
        return false;
    const int value = int(number(s.substr(1, 2))) * 60 + int(number(s.substr(4, 2)));
    // The limit is on hours and minutes together: "+18:00" passes and "+18:01" does not.
    if (value > 18 * 60) return false;
    minutes = s[0] == '-' ? -value : value;
    return true;
}

// A field as a line can carry it: no tab, no line end, nothing empty.
std::string field(const std::string& text) {
    std::string out;
    // The cast matters where char is signed: Russian letters in code page 866 lie above 0x7F,
    // would compare as negative and would all turn into spaces.
    for (char c : text) out += uint8_t(c) < 0x20 ? ' ' : c;
    return out.empty() ? "-" : out;
}

std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        // Empty fields are kept and a line without tabs gives one field, so the field counts
        // checked later are exact. The views point into the caller's text, which must outlive
        // them.
        const size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

bool parseDigest(std::string_view s, uint64_t& digest) {
    // Takes just the form stateFields writes: sixteen digits with leading zeros, letters in lower
    // case.
    if (s.size() != 16) return false;
    digest = 0;
    for (char c : s) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (v < 0) return false;
        digest = digest << 4 | uint64_t(v);
    }
    return true;
}

bool parseState(std::string_view size, std::string_view digest, FileState& state) {
    state = FileState{};
    // Only both dashes together mean an absent file; a single dash fails the digit or check sum
    // test below.
    if (size == "-" && digest == "-") return true;
    state.absent = false;
    state.size = number(size);
    return digitsOnly(size) && parseDigest(digest, state.digest);
}

std::string stateFields(const FileState& s) {
    if (s.absent) return "-\t-";
    char digest[24];
    std::snprintf(digest, sizeof digest, "%016llx", (unsigned long long)s.digest);
    return std::to_string(s.size) + "\t" + digest;
}

bool parseRecord(const std::vector<std::string_view>& f, HistoryRecord& r) {
    // Fourteen fields, though recordLine joins twelve pieces: the state before and the state after
    // each carry a tab of their own. The number must fit the int32_t it is stored in.
    if (f.size() != 14 || !digitsOnly(f[0]) || number(f[0]) > 0x7FFFFFFF) return false;
    r = HistoryRecord{};
    r.number = int32_t(number(f[0]));
    // The local time is checked for form and then dropped; localTimeText works it out again from
    // the UTC time and the offset.
    long long local = 0;
    if (!parseDateTime(f[1], local) || !parseOffset(f[2], r.offsetMinutes)) return false;
    if (f[3].substr(0, 4) != "UTC " || !parseDateTime(f[3].substr(4), r.utc)) return false;
    r.user = std::string(f[4]);
    r.host = std::string(f[5]);
    r.machine = std::string(f[6]);
    bool known = false;
    for (size_t e = 0; e < std::size(EVENT_WORDS); ++e) {
        if (f[7] == EVENT_WORDS[e]) {
            r.event = HistoryEvent(e);
            known = true;
        }
    }
    if (!known) return false;
    if (f[8] != "-") r.version = std::string(f[8]);
    if (!parseState(f[9], f[10], r.before) || !parseState(f[11], f[12], r.after)) return false;
    r.summary = f[13] == "-" ? std::string() : std::string(f[13]);
    return true;
}

}  // namespace

std::string utcTimeText(long long utc) {
    return dateTimeText(utc);
}

std::string localTimeText(const HistoryRecord& record) {
    // With an offset of 180 minutes, 14:43:05 UTC shows as 17:43:05.
    return dateTimeText(record.utc + record.offsetMinutes * 60LL);
}

std::string recordLine(const HistoryRecord& r) {
    std::string line = std::to_string(r.number);
    // The order here is the file format: parseRecord reads the fields by position. Free text goes
    // through field(), since a tab or line end inside it would break the line apart.
    for (const std::string& f :
         {localTimeText(r), offsetText(r.offsetMinutes), "UTC " + utcTimeText(r.utc), field(r.user),
          field(r.host), field(r.machine), std::string(EVENT_WORDS[int(r.event)]), field(r.version),
          stateFields(r.before), stateFields(r.after), field(r.summary)})
        line += "\t" + f;
    return line + "\r\n";
}

std::string outcomeLine(const HistoryRecord& r) {
    std::string line = std::to_string(r.number) + "\t";
    // Any status but NOT_LANDED is written as landed, so the status and fileTime must be set
    // before the call.
    if (r.status == RecordStatus::NOT_LANDED) return line + NOT_LANDED_WORD + "\r\n";
    return line + LANDED_WORD + "\t" + std::to_string(r.fileTime) + "\r\n";
}

std::string recordFileHeader(const std::string& dataFileName) {
    // The leading # makes parseRecordFile pass over the header instead of counting it as damaged.
    return "# История изменений файла "_cp + dataFileName +
           ". Поля через табуляцию: номер, местное время, его отличие от UTC, время UTC, "
           "пользователь, ПК, машина, событие, файл прежней версии, размер и контрольная сумма "
           "до изменения и после, изменения. Строка \"номер записано время\" - файл заменён, "
           "\"номер не записано\" - нет.\r\n"_cp;
}

void parseRecordFile(std::string_view text, ParsedRecords& parsed) {
    parsed = ParsedRecords{};
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const bool whole = end != std::string_view::npos;
        if (!whole) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = whole ? end + 1 : end;
        if (!whole) {
            // Every line is written with its end: one without is a write
            // that a kill or a full disk cut short.
            parsed.cutAtEnd = true;
            ++parsed.damagedLines;
            break;
        }
        // Moves past each line that has its end, even one found damaged below, so it marks where a
        // cut last line would begin.
        parsed.wholeLength = at;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> f = split(line);
        HistoryRecord record;
        // A record line does not say whether the save landed; parseRecord leaves the status alone
        // and a later outcome line sets it.
        if (parseRecord(f, record)) {
            parsed.records.push_back(std::move(record));
            continue;
        }
        // An outcome belongs to the record of its number; a second outcome
        // of one record, written when a start settled it, tells the same.
        const bool outcome = (f.size() == 3 && f[1] == LANDED_WORD && digitsOnly(f[2])) ||
                             (f.size() == 2 && f[1] == NOT_LANDED_WORD);
        HistoryRecord* of = nullptr;
        if (outcome && digitsOnly(f[0])) {
            const long long n = number(f[0]);
            // Searched from the end, so if a number occurs twice the outcome goes to the latest
            // record before it.
            for (auto it = parsed.records.rbegin(); it != parsed.records.rend(); ++it) {
                if (it->number == n) {
                    of = &*it;
                    break;
                }
            }
        }
        // Reached both by lines of no known form and by an outcome whose record was not read
        // earlier in the text, so a record has to stand before its outcome.
        if (of == nullptr) {
            ++parsed.damagedLines;
            continue;
        }
        // The outcome test above leaves two forms, so the field count alone tells them apart:
        // three fields carry the file time, two say the save did not land.
        if (f.size() == 3) {
            of->status = RecordStatus::LANDED;
            of->fileTime = number(f[2]);
        } else {
            of->status = RecordStatus::NOT_LANDED;
        }
    }
}

/*
 * Turns the retention settings into text and back, and picks the versions that stay; it touches no
 * files itself. Parsing folds each line to small letters, finds the setting by a phrase in it and
 * takes the number after the last colon. The choice walks the versions oldest first and compares
 * neighbours by local day or month, depending on their age.
 */
#include "history/history_retention.h"

#include <cstdlib>

#include "platform/codepage.h"
#include "platform/cp866_literal.h"

namespace {

constexpr long long DAY_S = 86400;
constexpr int MOST_DAYS = 36500;

// Rounds down where "/" rounds toward zero, so that a time before 1970 falls in its own day:
// floorDiv(-1, 86400) is -1, not 0.
long long floorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The offset is the version's own: 22:30 UTC at +180 minutes already belongs to the next day.
long long localDay(const VersionTime& v) {
    return floorDiv(v.utc + v.offsetMinutes * 60LL, DAY_S);
}

// The month of a local day, as a number that grows by one a month.
long long localMonth(const VersionTime& v) {
    // Days to a civil date (days since 1970-01-01, proleptic Gregorian).
    long long z = localDay(v) + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // The year counted here begins on 1 March, which puts the leap day last. Local day 0 gives doy
    // 306 and mp 10, so month 1; January and February then move the year on, from 1969 to 1970.
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2);
    return year * 12 + month;
}

// Code page 866 folded to small letters, so that "ХРАНИТЬ" reads as "хранить".
std::string folded(std::string_view line) {
    std::string out;
    for (char ch : line) {
        uint8_t c = uint8_t(ch);
        // The small Russian letters lie in two runs: 80h-8Fh go to A0h-AFh, but 90h-9Fh to
        // E0h-EFh.
        if (c >= 'A' && c <= 'Z')
            c = uint8_t(c + 32);
        else if (c >= 0x80 && c <= 0x8F)
            c = uint8_t(c + 0x20);
        else if (c >= 0x90 && c <= 0x9F)
            c = uint8_t(c + 0x50);
        else if (c == 0xF0)
            c = 0xF1;
        out += char(c);
    }
    return out;
}

// The number after the line's last ":"; false when there is none.
bool valueOf(std::string_view line, int& value) {
    const size_t colon = line.rfind(':');
    if (colon == std::string_view::npos) return false;
    std::string_view rest = line.substr(colon + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
    // Six digits at most keep the number within what atoi can return.
    if (rest.empty() || rest.size() > 6) return false;
    for (char c : rest)
        if (c < '0' || c > '9') return false;
    value = std::atoi(std::string(rest).c_str());
    return value <= MOST_DAYS;
}

}  // namespace

std::string retentionText(const Retention& r) {
    return "# Сколько хранить версии файлов в истории изменений. Все версии хранятся\r\n"
           "# первые дни, указанные ниже; затем - только последняя версия каждого дня;\r\n"
           "# ещё старше - последняя версия каждого месяца. Записи о том, кто и когда\r\n"
           "# менял файлы, хранятся всегда.\r\n"_cp +
           std::string("Хранить все версии, дней: "_cp) + std::to_string(r.allVersionsDays) +
           "\r\n" + std::string("Затем последнюю версию каждого дня, дней: "_cp) +
           std::to_string(r.dailyVersionsDays) + "\r\n";
}

Retention parseRetention(std::string_view text, int* badLines) {
    // A text saved by a Windows editor in UTF-8 reads the same.
    std::string cp866;
    // `text` views `cp866` from here on, so that string must outlive the loop. Bytes that do not
    // convert are read as they are.
    if (!text.empty() &&
        utf8ToCp866(text.substr(text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0), cp866))
        text = cp866;
    Retention r;
    int bad = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string line = folded(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The explanations that retentionText writes hold both phrases looked for below; not
        // skipped, they would count as bad lines.
        if (line.empty() || line[0] == '#') continue;
        int* setting = nullptr;
        if (line.find("все версии"_cp) != std::string::npos)
            setting = &r.allVersionsDays;
        else if (line.find("каждого дня"_cp) != std::string::npos)
            setting = &r.dailyVersionsDays;
        if (setting == nullptr) continue;
        int value = 0;
        // Of several good lines for one setting the last wins; a bad one leaves the value as it
        // was.
        if (valueOf(line, value))
            *setting = value;
        else
            ++bad;
    }
    if (badLines) *badLines = bad;
    return r;
}

std::vector<bool> versionsToKeep(const std::vector<VersionTime>& v, long long now,
                                 const Retention& r) {
    const size_t n = v.size();
    std::vector<bool> keep(n, false);
    if (n == 0) return keep;
    // With 28 and 365 days, versions up to 28 days old all stay, those up to 393 days old are
    // thinned by day, older ones by month.
    const long long allUntil = now - r.allVersionsDays * DAY_S;
    const long long dailyUntil = allUntil - r.dailyVersionsDays * DAY_S;
    for (size_t i = 0; i < n; ++i) {
        const bool last = i + 1 == n;
        // Tested first, as the other branches read v[i + 1].
        if (last || v[i].utc >= allUntil) {
            keep[i] = true;
        } else if (v[i].utc >= dailyUntil) {
            // The last version of its day: the next one is of a later day.
            keep[i] = localDay(v[i + 1]) != localDay(v[i]);
        } else {
            keep[i] = localMonth(v[i + 1]) != localMonth(v[i]);
        }
    }
    return keep;
}

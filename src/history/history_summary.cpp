/*
 * Turns the difference between two states of a data file into one line of text. changeSummary
 * starts from raw bytes: it parses both sides into tables and hands a scheme's diff to
 * schemeSummary or two registers to registerSummary. Both build one growing string through small
 * helpers that put "; " before a part only when something already stands there, so a part with
 * nothing to tell leaves no trace. Schemes are parsed into static tables, so calls to
 * changeSummary must not overlap.
 */
#include "history/history_summary.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/cp866_literal.h"

namespace {

// How many substations of one kind of change are named; more are counted.
constexpr size_t NAMED_STATIONS = 5;
// How many changed cards are named by their points.
constexpr size_t NAMED_CARDS = 6;

// "элементы: добавлено 2, удалено 1" from the non-zero counts of a group.
void addGroup(std::string& out, const char* group,
              std::initializer_list<std::pair<const char*, int>> counts) {
    std::string parts;
    for (const auto& [word, n] : counts) {
        if (n == 0) continue;
        parts += (parts.empty() ? "" : ", ") + std::string(word) + " " + std::to_string(n);
    }
    // The group's name is added only with a count behind it; otherwise an unchanged group would
    // make the summary non-empty.
    if (parts.empty()) return;
    out += (out.empty() ? "" : "; ") + std::string(group) + ": " + parts;
}

// The name is a fixed field that may fill all its bytes without a terminator, so the loop checks
// the width before it reads a byte. Control bytes become "?", which keeps a line break out of the
// summary. The cast matters where char is signed: Cyrillic bytes from 0x80 up would be negative
// there and be replaced too.
std::string quoted(const char* name) {
    std::string text = "\"";
    for (size_t i = 0; i < STATION_NAME_SIZE && name[i]; ++i)
        text += uint8_t(name[i]) < 0x20 ? '?' : name[i];
    return text + "\"";
}

// The first row with the id wins. The pointer leads into the caller's table and is good only while
// that table lives unchanged.
const StationRecord* rowOf(const StationTable& t, int16_t id) {
    for (int i = 0; i < t.count; ++i)
        if (t.rows[i].id == id) return &t.rows[i];
    return nullptr;
}

// One kind of change to the register: the substations named, or counted
// when there are many.
void addStations(std::string& out, const char* one, const char* many,
                 const std::vector<std::string>& items) {
    if (items.empty()) return;
    std::string text;
    // Five added substations are listed by name; six give only "добавлено подстанций 6".
    if (items.size() > NAMED_STATIONS) {
        text = std::string(many) + " " + std::to_string(items.size());
    } else {
        for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
        text = std::string(one) + " " + text;
    }
    out += (out.empty() ? "" : "; ") + text;
}

}  // namespace

const char* const OTHER_REGISTER_NOTE = "ни одна подстанция не совпадает с прежним списком"_cp;

std::string schemeSummary(const SchemeDiff& d) {
    const SchemeDiffCounts& c = d.counts;
    std::string out;
    addGroup(out, "элементы"_cp,
             {{"добавлено"_cp, c.elementsAdded},
              {"удалено"_cp, c.elementsRemoved},
              {"перемещено"_cp, c.elementsMoved},
              {"заменено"_cp, c.elementsRetyped},
              {"перекрашено"_cp, c.elementsRecoloured}});
    addGroup(out, "линии"_cp,
             {{"добавлено"_cp, c.linesAdded},
              {"удалено"_cp, c.linesRemoved},
              {"перекрашено"_cp, c.linesRecoloured}});
    addGroup(out, "шины"_cp,
             {{"добавлено"_cp, c.busesAdded},
              {"удалено"_cp, c.busesRemoved},
              {"перекрашено"_cp, c.busesRecoloured}});
    addGroup(out, "надписи"_cp,
             {{"добавлено"_cp, c.labelsAdded},
              {"удалено"_cp, c.labelsRemoved},
              {"изменено"_cp, c.labelsChanged}});
    if (!d.changedCardPoints.empty()) {
        std::string cards;
        for (size_t i = 0; i < d.changedCardPoints.size() && i < NAMED_CARDS; ++i) {
            // Two values of five digits with minus signs just fit: "(-32768,-32768)" is 15
            // characters and the terminator. Longer text would be cut, not written past the end.
            char point[16];
            std::snprintf(point, sizeof point, "(%d,%d)", d.changedCardPoints[i].column,
                          d.changedCardPoints[i].row);
            cards += (cards.empty() ? "" : ", ") + std::string(point);
        }
        // Eight changed cards give six points and then "и ещё 2".
        if (d.changedCardPoints.size() > NAMED_CARDS)
            cards += " и ещё "_cp + std::to_string(d.changedCardPoints.size() - NAMED_CARDS);
        out += (out.empty() ? "" : "; ") + std::string("карточки: "_cp) + cards;
    }
    return out;
}

// Rows are matched by id, never by name: a substation that keeps its name under a new id is told
// as one added and one deleted.
std::string registerSummary(const StationTable& then, const StationTable& now) {
    std::vector<std::string> added, renamed, removed;
    for (int i = 0; i < now.count; ++i) {
        const StationRecord& row = now.rows[i];
        const StationRecord* was = rowOf(then, row.id);
        if (was == nullptr)
            added.push_back(std::to_string(row.id) + " " + quoted(row.name));
        else if (std::strncmp(was->name, row.name, STATION_NAME_SIZE) != 0)
            renamed.push_back(std::to_string(row.id) + " " + quoted(was->name) + " в "_cp +
                              quoted(row.name));
    }
    for (int i = 0; i < then.count; ++i)
        if (rowOf(now, then.rows[i].id) == nullptr)
            removed.push_back(std::to_string(then.rows[i].id) + " " + quoted(then.rows[i].name));
    std::string out;
    addStations(out, "добавлена"_cp, "добавлено подстанций"_cp, added);
    addStations(out, "переименована"_cp, "переименовано подстанций"_cp, renamed);
    addStations(out, "удалена"_cp, "удалено подстанций"_cp, removed);
    // Equal counts let one index walk both tables without passing the end of the shorter one.
    if (out.empty() && then.count == now.count) {
        // The same substations under the same names: only their order can differ.
        for (int i = 0; i < now.count; ++i)
            if (then.rows[i].id != now.rows[i].id) return "изменён порядок подстанций"_cp;
    }
    return out;
}

std::string changeSummary(DataFileKind kind, std::string_view before, bool beforeExists,
                          std::string_view after, bool afterExists) {
    if (kind == DataFileKind::SCHEME) {
        static Scheme then, now;
        // The static tables still hold what the last call read. With the counts at zero, a side
        // without a file stands as an empty scheme, so a first save tells its whole content as
        // added.
        then.elementCount = then.lineCount = then.labelCount = then.cardCount = 0;
        now.elementCount = now.lineCount = now.labelCount = now.cardCount = 0;
        const bool thenRead = !beforeExists || schemeFromBytes(before, then);
        const bool nowRead = !afterExists || schemeFromBytes(after, now);
        if (!thenRead || !nowRead) return "файл схемы не читается как схема"_cp;
        SchemeDiff diff;
        diffSchemes(then, now, diff);
        return schemeSummary(diff);
    }
    if (kind == DataFileKind::REGISTER) {
        // These start zeroed on each call, so a missing register needs no reset and counts as one
        // with no rows.
        StationTable then{}, now{};
        const bool thenRead = !beforeExists || registerFromBytes(before, then);
        const bool nowRead = !afterExists || registerFromBytes(after, now);
        if (!thenRead || !nowRead) return "файл списка подстанций не читается"_cp;
        return registerSummary(then, now);
    }
    // Other kinds of file get the same empty text as an unchanged one, so a caller can't tell the
    // two apart by it.
    return {};
}

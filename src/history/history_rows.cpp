/*
 * Builds the texts of a history row from its record, and moves the bar through a list of rows.
 * moveRows works on its own copy of the view: it moves the bar, brings it back into the list, then
 * shifts the page just far enough to show it.
 */
#include "history/history_rows.h"

#include <algorithm>

#include "platform/cp866_literal.h"
#include "platform/key_codes.h"

std::string whenText(const HistoryRecord& r) {
    return localTimeText(r).substr(0, 16);
}

std::string whoText(const HistoryRecord& r) {
    // Tested before the user, which the store sets to "-" for such a change and which would show
    // as "?".
    if (r.event == HistoryEvent::OUTSIDE) return "другая программа"_cp;
    return r.user.empty() || r.user == "-" ? std::string("?") : r.user;
}

std::string whatText(const JournalEntry& e) {
    const HistoryRecord& r = e.record;
    const std::string summary =
        r.summary.empty() ? std::string("без изменений в таблицах"_cp) : r.summary;
    switch (r.event) {
        case HistoryEvent::OUTSIDE:
            return "изменён вне программы: "_cp + summary;
        case HistoryEvent::REMOVED:
            return "схема "_cp + summary;
        case HistoryEvent::INITIAL:
            return "исходный: "_cp + summary;
        default:
            return r.before.absent ? "создан: "_cp + summary : summary;
    }
}

std::string fitted(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

RowsView moveRows(RowsView v, int key) {
    // One row less than the page shows, so that a row stays in sight: 10 visible rows move by 9.
    const int page = std::max(v.visible - 1, 1);
    switch (key) {
        case KEY_UP:
            v.cursor -= 1;
            break;
        case KEY_DOWN:
            v.cursor += 1;
            break;
        case KEY_PGUP:
            v.cursor -= page;
            break;
        case KEY_PGDN:
            v.cursor += page;
            break;
        case KEY_HOME:
            v.cursor = 0;
            break;
        case KEY_END:
            v.cursor = v.count - 1;
            break;
        default:
            return v;
    }
    // End in an empty list gives -1, which becomes 0 here.
    v.cursor = std::clamp(v.cursor, 0, std::max(v.count - 1, 0));
    if (v.cursor < v.first) v.first = v.cursor;
    if (v.cursor >= v.first + v.visible) v.first = v.cursor - v.visible + 1;
    // Keeps the last page full, and a list shorter than the page at row 0.
    v.first = std::clamp(v.first, 0, std::max(v.count - v.visible, 0));
    return v;
}

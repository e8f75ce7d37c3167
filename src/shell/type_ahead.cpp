// Type-ahead on the substation panel. The search text is what was typed
// without a pause of more than a second; it is compared with the start of
// each name after folding both to lower case in code page 866, and the bar
// then walks to the row found with the panel's own Up and Down moves.
#include "shell/type_ahead.h"

#include "platform/backend.h"
#include "platform/codepage.h"

namespace {

TypeAhead panelSearch{};

bool startsWith(const char* name, const char* typed, int length) {
    for (int i = 0; i < length; ++i) {
        if (name[i] == 0 || lowerCp866(uint8_t(name[i])) != lowerCp866(uint8_t(typed[i])))
            return false;
    }
    return true;
}

// The first row from `from` on, round past the end, whose name begins with
// the text; -1 when none does.
int16_t findFrom(const StationTable& table, int from, const char* typed, int length) {
    for (int n = 0; n < table.count; ++n) {
        const int row = (from + n) % table.count;
        if (startsWith(table.rows[row].name, typed, length)) return int16_t(row);
    }
    return -1;
}

bool oneLetterRepeated(const TypeAhead& state) {
    for (int i = 1; i < state.length; ++i) {
        if (state.typed[i] != state.typed[0]) return false;
    }
    return true;
}

}  // namespace

uint8_t lowerCp866(uint8_t byte) {
    return foldCp866(byte);
}

int16_t isTypeAheadKey(KeyCode key) {
    return key >= 32 && key <= 255 && key != 127;
}

int16_t typeAheadTarget(TypeAhead& state, const StationTable& table, uint8_t character,
                        uint32_t nowMs) {
    if (state.length > 0 && nowMs - state.lastMs > TYPE_AHEAD_PAUSE_MS) state.length = 0;
    state.lastMs = nowMs;
    if (state.length < STATION_NAME_SIZE - 1) state.typed[state.length++] = char(character);
    if (table.count <= 0) return -1;

    // The bar may stand on the empty row after the last name.
    const int own = table.cursor < table.count ? table.cursor : 0;
    const int next = table.cursor < table.count ? (table.cursor + 1) % table.count : 0;
    if (state.length == 1) return findFrom(table, next, state.typed, 1);
    const int16_t found = findFrom(table, own, state.typed, state.length);
    if (found >= 0 || !oneLetterRepeated(state)) return found;
    return findFrom(table, next, state.typed, 1);
}

ListMove moveStationBarTo(ListView view, int16_t target) {
    bool redraw = false;
    while (view.cursor != target) {
        const int16_t was = view.cursor;
        const ListMove step = moveStationBar(view, target > view.cursor ? KEY_DOWN : KEY_UP);
        view = step.view;
        redraw = redraw || step.redraw;
        if (view.cursor == was) break;  // the bar cannot go further that way
    }
    return {view, redraw};
}

void startTypeAhead() {
    panelSearch.length = 0;
}

int16_t typeAheadKey(KeyCode key) {
    if (!isTypeAheadKey(key)) {
        panelSearch.length = 0;
        return 0;
    }
    StationTable& s = stationTable;
    const int16_t target = typeAheadTarget(panelSearch, s, uint8_t(key), backend().monotonicMs());
    if (target < 0) return 1;
    const ListMove m = moveStationBarTo({s.count, s.firstVisible, s.cursor, s.visibleRows}, target);
    s.firstVisible = m.view.firstVisible;
    s.cursor = m.view.cursor;
    if (m.redraw) drawStationPanel();
    return 1;
}

// The editor's window title. It is worked out afresh after every key, which
// is a few dozen bytes of formatting, and handed to the window only when it
// differs from the last one shown, since a desktop redraws its title bar and
// task list for every change.
#include "editor/editor_title.h"

#include <cstdio>

#include "editor/version_list.h"
#include "editor/view_geometry.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/utf8_literal.h"

namespace {

const char8_t* const COLOUR_NAMES[16] = {
    u8"чёрный",         u8"синий",
    u8"зелёный",        u8"бирюзовый",
    u8"красный",        u8"фиолетовый",
    u8"коричневый",     u8"светло-серый",
    u8"тёмно-серый",    u8"светло-синий",
    u8"светло-зелёный", u8"светло-бирюзовый",
    u8"светло-красный", u8"светло-фиолетовый",
    u8"жёлтый",         u8"белый",
};

// What each symbol stands for on the network's drawings; the shapes with no
// fixed meaning are named by what they show.
const char8_t* const ELEMENT_NAMES[ELEMENT_TYPES] = {
    u8"нож (заземляющий нож, выключатель нагрузки)",
    u8"разрыв с упором",
    u8"разъединитель",
    u8"отделитель",
    u8"короткозамыкатель",
    u8"выключатель отключённый",
    u8"выключатель включённый",
    u8"выкатной выключатель отключённый",
    u8"выкатной выключатель включённый",
    u8"предохранитель",
    u8"прямоугольник из четырёх клеток",
    u8"заземление",
    u8"малое кольцо",
    u8"точка соединения",
    u8"стрелка (отходящая линия)",
    u8"двойное кольцо с двумя штрихами",
    u8"реактор",
    u8"обмотка трансформатора, звезда",
    u8"обмотка трансформатора, треугольник",
    u8"крюк с кольцом",
    u8"трансформатор напряжения",
    u8"трансформатор тока",
};

const char* const PROGRAM = u8s(u8"Схема электрических цепей");
const char* const PROGRAM_SEPARATOR = u8s(u8" — ");
const char* const PART_SEPARATOR = ", ";

std::string shownTitle;
bool titleKnown = false;
bool editorViewOnly = false;
bool editorUnlocked = false;
std::string followNote;

std::string stationText() {
    std::string text =
        editor.stationName != nullptr ? cp866ToUtf8(editor.stationName) : std::string();
    if (editorViewOnly)
        text = joinTitleParts(text, u8s(u8"только просмотр"));
    else if (editorUnlocked)
        text = joinTitleParts(text, u8s(u8"без блокировки"));
    return joinTitleParts(text, followNote);
}

void show(const std::string& title) {
    if (titleKnown && title == shownTitle) return;
    backend().setTitle(title.c_str());
    shownTitle = title;
    titleKnown = true;
}

}  // namespace

const char* colourName(int colour) {
    return colour >= 0 && colour < 16 ? u8s(COLOUR_NAMES[colour]) : "";
}

const char* elementName(int type) {
    return type >= 0 && type < ELEMENT_TYPES ? u8s(ELEMENT_NAMES[type]) : "";
}

std::string joinTitleParts(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + PART_SEPARATOR + second;
}

std::string windowTitle(const std::string& what) {
    return what.empty() ? std::string(PROGRAM) : what + PROGRAM_SEPARATOR + PROGRAM;
}

void setEditorViewOnly(bool viewOnly) {
    editorViewOnly = viewOnly;
}

void setEditorUnlocked(bool unlocked) {
    editorUnlocked = unlocked;
}

void setEditorFollowNote(const std::string& utf8) {
    followNote = utf8;
}

std::string editorTitleText() {
    char state[160];
    std::snprintf(state, sizeof state, u8s(u8"столбец %d, строка %d, масштаб %d, цвет %s"),
                  editor.cursorColumn, editor.cursorRow, view.scale, colourName(editor.drawColour));
    // The key of the scheme's history, which no help line names, once
    // there is a history to see.
    const std::string withKey =
        schemeHasVersions() ? joinTitleParts(state, u8s(u8"F7 история")) : std::string(state);
    return windowTitle(joinTitleParts(stationText(), withKey));
}

std::string paletteHoverTitleText(int16_t type) {
    char number[64];
    std::snprintf(number, sizeof number, u8s(u8"элемент %d из %d: "), type + 1, ELEMENT_TYPES);
    return windowTitle(joinTitleParts(stationText(), number + std::string(elementName(type))));
}

std::string paletteTitleText() {
    return paletteHoverTitleText(editor.paletteType);
}

void startEditorTitle() {
    titleKnown = false;
}

void updateEditorTitle() {
    show(editorTitleText());
}

void updatePaletteTitle() {
    show(paletteTitleText());
}

void showPaletteHoverTitle(int16_t type) {
    show(paletteHoverTitleText(type));
}

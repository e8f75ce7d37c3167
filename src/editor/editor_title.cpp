// The editor's window title. It is worked out afresh after every key, which
// is a few dozen bytes of formatting, and handed to the window only when it
// differs from the last one shown, since a desktop redraws its title bar and
// task list for every change.
#include "editor/editor_title.h"

#include <cstdio>

#include "editor/view_geometry.h"
#include "platform/backend.h"
#include "platform/codepage.h"

namespace {

const char* utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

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

const char* const PROGRAM = utf8(u8"Схема электрических цепей");
const char* const SEPARATOR = utf8(u8" · ");

std::string shownTitle;
bool titleKnown = false;
std::string titleNote;

std::string stationText() {
    const std::string name =
        editor.stationName != nullptr ? cp866ToUtf8(editor.stationName) : std::string();
    return titleNote.empty() ? name : name + SEPARATOR + titleNote;
}

void show(const std::string& title) {
    if (titleKnown && title == shownTitle) return;
    backend().setTitle(title.c_str());
    shownTitle = title;
    titleKnown = true;
}

}  // namespace

const char* colourName(int colour) {
    return colour >= 0 && colour < 16 ? utf8(COLOUR_NAMES[colour]) : "";
}

const char* elementName(int type) {
    return type >= 0 && type < ELEMENT_TYPES ? utf8(ELEMENT_NAMES[type]) : "";
}

std::string editorTitleText() {
    char place[96];
    std::snprintf(place, sizeof place, utf8(u8"столбец %d, строка %d"), editor.cursorColumn,
                  editor.cursorRow);
    char scale[48];
    std::snprintf(scale, sizeof scale, utf8(u8"масштаб %d"), view.scale);
    return stationText() + SEPARATOR + place + SEPARATOR + scale + SEPARATOR + utf8(u8"цвет ") +
           colourName(editor.drawColour) + SEPARATOR + PROGRAM;
}

std::string paletteTitleText() {
    char number[64];
    std::snprintf(number, sizeof number, utf8(u8"элемент %d из %d: "), editor.paletteType + 1,
                  ELEMENT_TYPES);
    return stationText() + SEPARATOR + number + elementName(editor.paletteType) + SEPARATOR +
           PROGRAM;
}

void setEditorTitleNote(const char* utf8) {
    titleNote = utf8 ? utf8 : "";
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

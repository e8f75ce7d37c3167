// The view of a version beside today's. It draws through the editor's own
// redraw: the scheme in memory becomes, for as long as the view is up, the
// side shown with the other side's missing records added before it and every
// record coloured by what the diff says of it, so that the redraw's order
// (lines, buses, elements over them, labels) and its clipping stay the
// editor's. Today's tables are kept aside and put back when the view ends.
#include "editor/version_view.h"

#include <algorithm>
#include <memory>
#include <string>

#include "editor/cursor.h"
#include "editor/editor.h"
#include "editor/editor_title.h"
#include "editor/scheme_view.h"
#include "editor/view_geometry.h"
#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme_diff.h"
#include "textui/keyboard.h"

namespace {

const char* const HELP_WITH_BRINGING_BACK =
    "~Tab~тогда/сейчас   ~Ins~вернуть_эту_версию   ~Esc~назад"_cp;
const char* const HELP = "~Tab~тогда/сейчас   ~Esc~назад"_cp;

int16_t colourOf(DiffMark mark, int16_t onlyColour) {
    return mark == DiffMark::SAME      ? UNCHANGED_COLOUR
           : mark == DiffMark::CHANGED ? CHANGED_COLOUR
                                       : onlyColour;
}

// The records of one table: first those only the other side has (while
// there is room beside the shown side's), then the shown side's own.
template <typename Record, size_t N>
void composeTable(const Record (&shown)[N], int16_t shownCount,
                  const std::vector<DiffMark>& shownMarks, const Record (&other)[N],
                  int16_t otherCount, const std::vector<DiffMark>& otherMarks,
                  int16_t shownOnlyColour, int16_t otherOnlyColour, Record (&out)[N],
                  int16_t& outCount) {
    outCount = 0;
    int room = int(N) - std::max<int16_t>(shownCount, 0);
    for (int i = 0; i < otherCount && room > 0; ++i) {
        if (otherMarks[size_t(i)] != DiffMark::ONLY) continue;
        out[outCount] = other[i];
        out[outCount++].colour = uint8_t(otherOnlyColour);
        --room;
    }
    for (int i = 0; i < shownCount; ++i) {
        out[outCount] = shown[i];
        out[outCount].colour = uint8_t(colourOf(shownMarks[size_t(i)], shownOnlyColour));
        ++outCount;
    }
}

void composeWith(const SchemeDiff& d, const Scheme& then, const Scheme& now, bool showThen,
                 Scheme& out) {
    const Scheme& shown = showThen ? then : now;
    const Scheme& other = showThen ? now : then;
    const int16_t shownOnly = showThen ? ONLY_THEN_COLOUR : ONLY_NOW_COLOUR;
    const int16_t otherOnly = showThen ? ONLY_NOW_COLOUR : ONLY_THEN_COLOUR;
    composeTable(shown.elements, shown.elementCount, showThen ? d.thenElements : d.nowElements,
                 other.elements, other.elementCount, showThen ? d.nowElements : d.thenElements,
                 shownOnly, otherOnly, out.elements, out.elementCount);
    composeTable(shown.lines, shown.lineCount, showThen ? d.thenLines : d.nowLines, other.lines,
                 other.lineCount, showThen ? d.nowLines : d.thenLines, shownOnly, otherOnly,
                 out.lines, out.lineCount);
    composeTable(shown.labels, shown.labelCount, showThen ? d.thenLabels : d.nowLabels,
                 other.labels, other.labelCount, showThen ? d.nowLabels : d.thenLabels, shownOnly,
                 otherOnly, out.labels, out.labelCount);
    out.cardCount = std::max<int16_t>(shown.cardCount, 0);
    std::copy(shown.cards, shown.cards + out.cardCount, out.cards);
}

// A frame in the colour of change around each element whose card changed.
void markChangedCards(const SchemeDiff& d) {
    hideCursor();
    int16_t width = 0, height = 0;
    setViewportFrom(view.schemeArea, width, height);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(CHANGED_COLOUR);
    for (const GridPoint& p : d.changedCardPoints) {
        if (!isVisible(p.column, p.row)) continue;
        const PixelPoint c = gridToPixel(p.column, p.row);
        rectangle(int(c.x) - view.halfCellWidth, int(c.y) - view.halfCellHeight,
                  int(c.x) + view.halfCellWidth, int(c.y) + view.halfCellHeight);
    }
    showCursor();
}

// The status line says which side is shown and what the colours mean.
void drawViewStatus(const char* caption, bool showThen) {
    int16_t width = 0, height = 0;
    setViewportFrom(view.statusArea, width, height);
    setfillstyle(SOLID_FILL, 1);
    bar(0, 0, width, height);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    setcolor(14);
    const std::string left =
        std::string(showThen ? " Тогда: "_cp : " Сейчас; сравнение с "_cp) + caption;
    outtextxy(0, height, left.c_str());
    struct Word {
        const char* text;
        int16_t colour;
    };
    const Word words[] = {{"новое "_cp, ONLY_NOW_COLOUR},
                          {"убрано "_cp, ONLY_THEN_COLOUR},
                          {"изменено "_cp, CHANGED_COLOUR}};
    // On black, where the ghost's dark grey reads.
    int x = width;
    for (const Word& w : words) x -= textwidth(w.text);
    setfillstyle(SOLID_FILL, 0);
    bar(x - textwidth(" "), 0, width, height);
    for (const Word& w : words) {
        setcolor(w.colour);
        outtextxy(x, height, w.text);
        x += textwidth(w.text);
    }
}

void showViewTitle(const char* caption, bool showThen) {
    const std::string station =
        editor.stationName ? cp866ToUtf8(editor.stationName) : std::string();
    const std::string side = u8s(showThen ? u8", тогда" : u8", сейчас");
    backend().setTitle(
        windowTitle(joinTitleParts(station, u8s(u8"версия ") + cp866ToUtf8(caption) + side))
            .c_str());
}

// The mouse in the view: the help line's keys, and the cursor moved where
// the editor moves it.
void viewMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys) {
    if (graphHelpLineMouseKeys(e, keys)) return;
    editorMouseKeys(e, keys);
    // A double click in the editor opens a card: here there is none to open.
    keys.erase(std::remove(keys.begin(), keys.end(), KEY_ENTER), keys.end());
}

}  // namespace

void composeVersionView(const Scheme& then, const Scheme& now, bool showThen, Scheme& out) {
    SchemeDiff d;
    diffSchemes(then, now, d);
    composeWith(d, then, now, showThen, out);
}

VersionChoice showVersionView(const Scheme& then, const Scheme& now, const char* caption,
                              bool mayBringBack) {
    // Copies first: `now` may be the scheme in memory, which the view uses
    // for what it shows.
    const auto thenTables = std::make_unique<Scheme>(then);
    const auto nowTables = std::make_unique<Scheme>(now);
    SchemeDiff d;
    diffSchemes(*thenTables, *nowTables, d);
    const char* help = mayBringBack ? HELP_WITH_BRINGING_BACK : HELP;
    bool showThen = true;
    auto draw = [&] {
        composeWith(d, *thenTables, *nowTables, showThen, scheme);
        redrawScheme();
        markChangedCards(d);
        drawViewStatus(caption, showThen);
        showViewTitle(caption, showThen);
    };
    draw();
    graphHelpLine("%s", help);
    VersionChoice choice = VersionChoice::BACK;
    KeyFeed feed(viewMouseKeys);
    for (;;) {
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        flushKeyboard();
        const KeyCode key = feed.next();
        if (key == KEY_ESC) break;
        if (isMovementKey(key)) {
            const uint8_t column = view.firstColumn, row = view.firstRow;
            moveCursor(key);
            // A move that scrolled redrew the scheme and the editor's status line.
            if (view.firstColumn != column || view.firstRow != row) {
                markChangedCards(d);
                drawViewStatus(caption, showThen);
            }
            continue;
        }
        if (key == KEY_TAB) {
            showThen = !showThen;
            draw();
        } else if (key == KEY_INS && mayBringBack) {
            centreForPopup();
            if (graphAskYesNo("Вернуть схему к версии\n%s?"_cp, caption)) {
                choice = VersionChoice::BRING_BACK;
                break;
            }
        }
        graphHelpLine("%s", help);
    }
    scheme = *nowTables;
    startEditorTitle();
    return choice;
}

bool compareWithSchemeFile(const char* stationName, const char* schemeFileName, const Scheme& then,
                           const char* caption) {
    if (!startGraphics(stationName)) return false;
    if (!loadScheme(schemeFileName)) {
        graphErrorBox("Чтения схемы"_cp);
        closegraph();
        return false;
    }
    drawStatusLine();
    createCursor();
    showVersionView(then, scheme, caption, false);
    destroyCursor();
    closegraph();
    return true;
}

// The scheme's history in the editor, through key scripts: F7's list, a
// version shown beside today's with the differences in their colours, the
// flip between then and now, and a version brought back as a change that
// undo takes back and Esc saves.
#include "editor/version_list.h"

#include <memory>

#include "editor/cursor.h"
#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/version_view.h"
#include "graphui/graph_window.h"
#include "history/history_journal.h"
#include "history/history_rows.h"
#include "history/history_store.h"
#include "platform/utf8_literal.h"
#include "support/file_images.h"

namespace {

// An element's symbol at a grid point of the first view, at scale 2 on the
// VGA screen: how many pixels of `colour` its cell holds.
int colourAtPoint(int column, int row, int colour) {
    const PixelPoint p = gridToPixel(column, row);
    int n = 0;
    for (int y = -6; y <= 6; ++y)
        for (int x = -6; x <= 6; ++x)
            n += frameBuffer()[(p.y + y + view.schemeArea.top) * frameWidth() + p.x + x +
                               view.schemeArea.left] == colour;
    return n;
}

class VersionList : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        resetHistoryRun();
        setenv("SUBSTATIONS_ADAPTER", "vga", 1);
    }
    void TearDown() override {
        resetHistoryRun();
        EditorTest::TearDown();
    }
    // The history of 7.emp: a breaker at (3, 2) and a disconnector at
    // (5, 2); then the breaker gone and a transformer at (9, 2), the
    // disconnector turned into a fuse. A breaker at (12, 2), light magenta
    // (the colour of change) as the user drew it, stays as it was.
    void makeHistory() {
        auto first = std::make_unique<Scheme>(), second = std::make_unique<Scheme>();
        *first = Scheme{};
        first->elementCount = 3;
        first->elements[0] = {6, 0, 14, 3, 2};
        first->elements[1] = {2, 0, 14, 5, 2};
        first->elements[2] = {6, 0, 13, 12, 2};
        *second = Scheme{};
        second->elementCount = 3;
        second->elements[0] = {9, 0, 14, 5, 2};
        second->elements[1] = {17, 0, 14, 9, 2};
        second->elements[2] = {6, 0, 13, 12, 2};
        scheme = *first;
        ASSERT_EQ(saveScheme("7.emp"), 1);
        scheme = *second;
        ASSERT_EQ(saveScheme("7.emp"), 1);
        firstBytes = schemeBytes(*first);
        secondBytes = schemeBytes(*second);
        clearScheme();
    }
    std::string firstBytes, secondBytes;
};

}  // namespace

TEST_F(VersionList, ListsTheChangesNewestFirstAndShowsAVersionWithItsDifferences) {
    makeHistory();
    struct Look {
        std::string title;
        int onlyNow, onlyThen, changed, unchangedInChange, unchanged, listRowInk;
    };
    std::vector<Look> looks;
    backend.onKeyRead([&](KeyCode) {
        const GraphWindow* w = currentGraphWindow();
        int ink = 0;
        if (w != nullptr) {
            // The first row under the header, where the bar stands.
            for (int y = w->insideTop + 11; y <= w->insideTop + 19; ++y)
                for (int x = w->insideLeft + 8; x < w->insideRight - 8; ++x)
                    ink += frameBuffer()[y * frameWidth() + x] !=
                           frameBuffer()[(w->insideTop + 11) * frameWidth() + w->insideLeft + 4];
        }
        looks.push_back({backend.titles.empty() ? "" : backend.titles.back(),
                         colourAtPoint(9, 2, ONLY_NOW_COLOUR),
                         colourAtPoint(3, 2, ONLY_THEN_COLOUR), colourAtPoint(5, 2, CHANGED_COLOUR),
                         colourAtPoint(12, 2, CHANGED_COLOUR),
                         colourAtPoint(12, 2, UNCHANGED_COLOUR), ink});
    });
    // F7; Down to the first change; Enter: then; Tab: now; Esc, Esc, Esc.
    keys("<F7><Down><Enter><Tab><Esc><Esc><Esc>");
    EXPECT_EQ(editScheme(STATION, "7.emp"), 1);
    EXPECT_EQ(backend.keysLeft(), 0u);
    ASSERT_EQ(looks.size(), 7u);
    EXPECT_NE(looks[0].title.find(u8s(u8"F7 история")), std::string::npos) << looks[0].title;
    EXPECT_NE(looks[1].title.find(u8s(u8"история схемы")), std::string::npos);
    EXPECT_GT(looks[1].listRowInk, 20);
    // Then: the breaker that only then had, ghosted; the transformer that
    // only now has, in its colour; the fuse in place of the disconnector.
    EXPECT_NE(looks[3].title.find(u8s(u8", тогда")), std::string::npos) << looks[3].title;
    EXPECT_GT(looks[3].onlyThen, 0);
    EXPECT_GT(looks[3].onlyNow, 0);
    EXPECT_GT(looks[3].changed, 0);
    // What did not change is drawn in the neutral colour, never in one of
    // the differences' own, whatever colour the user gave it.
    EXPECT_EQ(looks[3].unchangedInChange, 0);
    EXPECT_GT(looks[3].unchanged, 0);
    EXPECT_NE(looks[4].title.find(u8s(u8", сейчас")), std::string::npos);
    EXPECT_GT(looks[4].onlyThen, 0);
    EXPECT_GT(looks[4].onlyNow, 0);
    EXPECT_EQ(looks[4].unchangedInChange, 0);
    // Back in the editor the tables and the file are today's.
    EXPECT_EQ(readFile("7.emp"), secondBytes);
}

// A version brought back is one change of the editor: Esc saves it, on
// record; undo takes it back; a "no" to the question keeps today's.
TEST_F(VersionList, AVersionBroughtBackIsAChangeThatUndoTakesBackAndEscSaves) {
    const struct {
        const char* name;
        const char* keys;
        bool firstSaved;
    } cases[] = {
        {"brought back and saved", "<F7><Down><Enter><Ins>д<Esc>"_cp, true},
        {"brought back and undone", "<F7><Down><Enter><Ins>д<26><Esc>"_cp, false},
        {"the question answered no", "<F7><Down><Enter><Ins>н<Esc><Esc><Esc>"_cp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "history");
        std::filesystem::remove(folder / "7.emp");
        resetHistoryRun();
        makeHistory();
        keys(c.keys);
        EXPECT_EQ(editScheme(STATION, "7.emp"), 1);
        EXPECT_EQ(backend.keysLeft(), 0u);
        EXPECT_EQ(readFile("7.emp"), c.firstSaved ? firstBytes : secondBytes);
        HistoryReading reading;
        ASSERT_TRUE(readFileHistory("", "7.emp", reading));
        ASSERT_EQ(reading.entries.size(), c.firstSaved ? 3u : 2u);
        if (c.firstSaved) {
            EXPECT_EQ(reading.entries[2].record.summary,
                      "возвращена версия от "_cp + whenText(reading.entries[0].record) +
                          "; элементы: добавлено 1, удалено 1, заменено 1"_cp);
        }
    }
}

// With no history yet the key says so and changes nothing.
TEST_F(VersionList, WithoutAHistoryTheKeySaysSo) {
    std::vector<std::string> titles;
    keys("<F7><Esc><Esc>");
    EXPECT_EQ(editScheme(STATION, "7.emp"), 1);
    EXPECT_EQ(backend.keysLeft(), 0u);
    for (const std::string& t : backend.titles)
        EXPECT_EQ(t.find(u8s(u8"F7")), std::string::npos) << t;
}

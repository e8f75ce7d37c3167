// The sample data folder of the repository: it opens in the program without
// a message, every diagram opens in the editor and comes back unchanged, and
// the diagrams keep the rules that the editor keeps for schemes drawn by
// hand.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "platform/console.h"
#include "scheme/scheme.h"
#include "shell/instruction_list.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path DEMO = fs::path(__FILE__).parent_path().parent_path().parent_path() / "demo";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DemoFolderTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        setenv("SUBSTATIONS_ADAPTER", "vga", 1);
        fs::copy(DEMO, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ASSERT_EQ(loadStationTable(), 1);
        ASSERT_EQ(loadInstructionList(), 1);
    }
    void TearDown() override {
        unsetenv("SUBSTATIONS_ADAPTER");
        SystemTest::TearDown();
    }
};

// The byte offset of the first line feed without a carriage return before
// it, or npos.
size_t bareLineFeed(const std::string& text) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        if (at == 0 || text[at - 1] != '\r') return at;
    return std::string::npos;
}

using Point = std::pair<int, int>;

// Whether the point lies on the horizontal or vertical segment of a line.
bool onSegment(const SchemeLine& l, Point p) {
    const auto [c, r] = p;
    if (l.column1 == l.column2)
        return c == l.column1 && r >= std::min(l.row1, l.row2) && r <= std::max(l.row1, l.row2);
    if (l.row1 == l.row2)
        return r == l.row1 && c >= std::min(l.column1, l.column2) &&
               c <= std::max(l.column1, l.column2);
    return false;
}

}  // namespace

TEST_F(DemoFolderTest, OpensWithoutAMessageAndShowsBothLists) {
    std::string stations, instructions;
    backend.onKeyRead([&](KeyCode) {
        stations = screenText(6, 2, 21);
        instructions = screenText(6, 49, 78);
    });
    keys("<Esc>");
    runProgram();
    EXPECT_FALSE(backend.exhausted());
    EXPECT_GE(stationTable.count, 8);
    EXPECT_GE(instructionList.count, 3);
    // The first substation and the first instruction stand in their panels.
    EXPECT_EQ(stations.substr(0, strnlen(stationTable.rows[0].name, 20)),
              stationTable.rows[0].name);
    EXPECT_EQ(instructions.substr(0, std::strlen(instructionList.rows[0].title)),
              instructionList.rows[0].title);
}

// Each diagram is opened from the main screen and left with Esc, which
// writes it back: the files come back byte for byte.
TEST_F(DemoFolderTest, EveryDiagramOpensInTheEditorAndComesBackUnchanged) {
    std::string script;
    int diagrams = 0;
    for (int i = 0; i < stationTable.count; ++i) {
        if (fs::exists(DEMO / schemeFileName(stationTable.rows[i].id))) {
            script += "<Enter><Esc>";
            ++diagrams;
        }
        script += "<Down>";
    }
    keys(script + "<Esc>");
    runProgram();
    EXPECT_FALSE(backend.exhausted());
    EXPECT_GE(diagrams, 5);
    for (const fs::directory_entry& entry : fs::directory_iterator(DEMO)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".emp") continue;
        EXPECT_EQ(readFile(name), readBytes(entry.path())) << name;
    }
}

TEST_F(DemoFolderTest, RegisterNamesAreShortAndEverySchemeBelongsToASubstation) {
    std::set<std::string> names;
    std::set<std::string> schemeFiles;
    for (int i = 0; i < stationTable.count; ++i) {
        const StationRecord& row = stationTable.rows[i];
        const size_t length = strnlen(row.name, STATION_NAME_SIZE);
        EXPECT_LT(length, size_t(STATION_NAME_SIZE)) << "row " << i;
        EXPECT_GT(length, 0u) << "row " << i;
        EXPECT_TRUE(names.insert(std::string(row.name, length)).second) << "row " << i;
        schemeFiles.insert(schemeFileName(row.id));
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(DEMO)) {
        if (entry.path().extension() != ".emp") continue;
        EXPECT_TRUE(schemeFiles.count(entry.path().filename().string())) << entry.path();
    }
}

// The rules of a sound diagram: elements on distinct grid points, each card
// on an element, one label an anchor, every end of a thin line at an
// element or on another line or bus (buses may end anywhere), and everything on the editor's first
// screen (39 columns by 28 rows at the starting scale on a 640 x 480 screen).
TEST_F(DemoFolderTest, DiagramsAreSound) {
    int diagrams = 0;
    for (int i = 0; i < stationTable.count; ++i) {
        const std::string file = schemeFileName(stationTable.rows[i].id);
        if (!fs::exists(file)) continue;
        ++diagrams;
        SCOPED_TRACE(file);
        ASSERT_EQ(loadScheme(file.c_str()), 1);
        EXPECT_GE(scheme.elementCount, 20);
        EXPECT_GE(scheme.cardCount, 3);

        std::set<Point> elements;
        for (int e = 0; e < scheme.elementCount; ++e) {
            const SchemeElement& el = scheme.elements[e];
            EXPECT_LE(el.type, 21) << "element " << e;
            EXPECT_LE(el.orientation, 3) << "element " << e;
            EXPECT_GE(el.colour, 1) << "element " << e;
            EXPECT_LE(el.colour, 14) << "element " << e;
            EXPECT_TRUE(elements.insert({el.column, el.row}).second)
                << "two elements at " << int(el.column) << "," << int(el.row);
        }
        std::set<Point> cards;
        for (int c = 0; c < scheme.cardCount; ++c) {
            const Point p = {scheme.cards[c].point.column, scheme.cards[c].point.row};
            EXPECT_TRUE(elements.count(p))
                << "card without element at " << p.first << "," << p.second;
            EXPECT_TRUE(cards.insert(p).second) << "two cards at " << p.first << "," << p.second;
            EXPECT_GT(std::strlen(scheme.cards[c].textLines[0]), 0u);
        }
        std::set<Point> anchors;
        std::set<Point> used(elements);
        for (int l = 0; l < scheme.labelCount; ++l) {
            const SchemeLabel& label = scheme.labels[l];
            EXPECT_TRUE(anchors.insert({label.column, label.row}).second) << "label " << l;
            EXPECT_GT(std::strlen(label.text), 0u) << "label " << l;
            used.insert({label.column, label.row});
        }
        for (int l = 0; l < scheme.lineCount; ++l) {
            const SchemeLine& line = scheme.lines[l];
            EXPECT_TRUE(line.kind == LINE_KIND_LINE || line.kind == LINE_KIND_BUS) << "line " << l;
            for (const Point& end :
                 {Point{line.column1, line.row1}, Point{line.column2, line.row2}}) {
                used.insert(end);
                if (line.kind == LINE_KIND_BUS) continue;
                bool joined = elements.count(end) > 0;
                for (int o = 0; o < scheme.lineCount && !joined; ++o)
                    joined = o != l && onSegment(scheme.lines[o], end);
                EXPECT_TRUE(joined)
                    << "line " << l << " ends loose at " << end.first << "," << end.second;
            }
        }
        for (const Point& p : used) {
            EXPECT_TRUE(p.first >= 1 && p.first <= 39 && p.second >= 1 && p.second <= 28)
                << "off the first screen: " << p.first << "," << p.second;
        }
    }
    EXPECT_GE(diagrams, 5);
}

// The instruction texts are DOS texts in code page 866: every line ends in
// carriage return and line feed, and each file named in the list is there.
TEST_F(DemoFolderTest, InstructionsAreDosTextsThatTheListNames) {
    EXPECT_EQ(bareLineFeed(readFile("instruct.mnu")), std::string::npos);
    for (int i = 0; i < instructionList.count; ++i) {
        const std::string name = instructionList.rows[i].fileName;
        SCOPED_TRACE(name);
        ASSERT_TRUE(fileExists(name));
        const std::string text = readFile(name);
        EXPECT_GT(text.size(), 200u);
        EXPECT_EQ(bareLineFeed(text), std::string::npos);
        EXPECT_EQ(text.back(), '\n');
    }
}

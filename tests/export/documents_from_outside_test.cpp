// What the exporter's documents look like to the programs that open them,
// read from outside: a sheet's PDF through pdfinfo and pdftoppm, judged on
// every side (its size and turn, the drawing frame's margins, the main
// inscription's size and corner, the blank margins, the picture fitted into
// the room left), and the cards' workbook through openpyxl, judged by every
// format the guide promises (the header bold, frozen and filtered over the
// whole table, each column as wide as its texts, every card line text).
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp866_literal.h"
#include "scheme/scheme.h"
#include "support/file_images.h"
#include "support/test_support.h"

namespace {

bool have(const char* command) {
    return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string outputOf(const std::string& command) {
    std::string text;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        pclose(p);
    }
    return text;
}

// The exporter's status; what it said goes to export.err of the current folder.
int exportTool(const std::string& arguments) {
    const int status =
        std::system((std::string(EXPORT_TOOL) + " " + arguments + " 2>export.err").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A page rendered in grey, one byte a pixel.
struct Page {
    int width = 0, height = 0;
    double pxPerMm = 0;
    std::vector<uint8_t> grey;
    uint8_t at(int x, int y) const { return grey[size_t(y) * size_t(width) + size_t(x)]; }
    int px(double mm) const { return int(mm * pxPerMm + 0.5); }
    double mm(int px) const { return px / pxPerMm; }
};

constexpr int DPI = 144;

Page render(const std::string& pdf) {
    Page page;
    if (std::system(("pdftoppm -r " + std::to_string(DPI) + " -gray -singlefile " + pdf +
                     " page >/dev/null 2>&1")
                        .c_str()) != 0)
        return page;
    std::ifstream in("page.pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> page.width >> page.height >> maxValue;
    in.get();
    if (magic != "P5" || maxValue != 255) return Page{};
    page.grey.resize(size_t(page.width) * size_t(page.height));
    in.read(reinterpret_cast<char*>(page.grey.data()), std::streamsize(page.grey.size()));
    page.pxPerMm = DPI / 25.4;
    return page;
}

bool dark(uint8_t grey) {
    return grey < 128;
}
bool white(uint8_t grey) {
    return grey >= 245;
}

// The first dark pixel from (x, y) on in steps of (dx, dy), in millimetres
// from where the scan began; -1 when there is none.
double firstDarkMm(const Page& p, int x, int y, int dx, int dy) {
    for (int k = 0; x >= 0 && y >= 0 && x < p.width && y < p.height; x += dx, y += dy, ++k)
        if (dark(p.at(x, y))) return p.mm(k);
    return -1;
}

// How many pixels of the rectangle (millimetres) are not white.
int inkIn(const Page& p, double left, double top, double right, double bottom) {
    int n = 0;
    for (int y = std::max(0, p.px(top)); y < std::min(p.height, p.px(bottom)); ++y)
        for (int x = std::max(0, p.px(left)); x < std::min(p.width, p.px(right)); ++x)
            n += !white(p.at(x, y));
    return n;
}

// The picture on the screen palette is a black rectangle: its extent in
// millimetres within the rectangle given, found by its black pixels.
struct Box {
    double left = 1e9, top = 1e9, right = -1, bottom = -1;
};
Box blackBox(const Page& p, double left, double top, double right, double bottom) {
    Box b;
    for (int y = p.px(top); y < p.px(bottom); ++y)
        for (int x = p.px(left); x < p.px(right); ++x)
            if (p.at(x, y) < 24) {
                b.left = std::min(b.left, p.mm(x));
                b.right = std::max(b.right, p.mm(x + 1));
                b.top = std::min(b.top, p.mm(y));
                b.bottom = std::max(b.bottom, p.mm(y + 1));
            }
    return b;
}

struct PageSize {
    double widthMm = 0, heightMm = 0;
};
PageSize pageSize(const std::string& pdf) {
    std::istringstream info(outputOf("pdfinfo " + pdf));
    PageSize s;
    for (std::string line; std::getline(info, line);)
        if (line.rfind("Page size:", 0) == 0) {
            std::sscanf(line.c_str(), "Page size: %lf x %lf", &s.widthMm, &s.heightMm);
            s.widthMm *= 25.4 / 72;
            s.heightMm *= 25.4 / 72;
        }
    return s;
}

// A scheme much wider than high, and one much higher than wide: the first
// fills a sheet from side to side, the second from top to bottom.
std::string longScheme(bool wide) {
    Scheme s{};
    const uint8_t far = 120;
    auto point = [wide](int along, int across) {
        return wide ? std::pair<uint8_t, uint8_t>(uint8_t(along), uint8_t(across))
                    : std::pair<uint8_t, uint8_t>(uint8_t(across), uint8_t(along));
    };
    const auto [c1, r1] = point(2, 4);
    const auto [c2, r2] = point(far, 4);
    s.lines[s.lineCount++] = {LINE_KIND_BUS, 12, c1, r1, c2, r2};
    for (int along = 2; along <= far; along += 6) {
        const auto [c, r] = point(along, 4);
        const auto [ce, re] = point(along, 7);
        s.lines[s.lineCount++] = {LINE_KIND_LINE, 11, c, r, ce, re};
        s.elements[s.elementCount++] = {uint8_t(along % 22), uint8_t(wide ? 1 : 0), 14, ce, re};
    }
    return schemeBytes(s);
}

class SheetFromOutside : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        if (!have("pdftoppm") || !have("pdfinfo"))
            GTEST_SKIP() << "poppler-utils are missing: the sheets were not looked at";
        writeFile("stations.x", registerBytes({{1, "Длинная"_cp}, {2, "Высокая"_cp}}));
        writeFile("1.emp", longScheme(true));
        writeFile("2.emp", longScheme(false));
    }
};

// The picture's black rectangle lies in the room and fills it on one axis,
// but for a small gap at either end.
void expectFitted(const Box& b, double left, double top, double right, double bottom,
                  double gapAllowed) {
    EXPECT_GE(b.left, left - 0.3);
    EXPECT_GE(b.top, top - 0.3);
    EXPECT_LE(b.right, right + 0.3);
    EXPECT_LE(b.bottom, bottom + 0.3);
    const double l = b.left - left, r = right - b.right, t = b.top - top, d = bottom - b.bottom;
    const bool acrossWhole = l <= gapAllowed && r <= gapAllowed;
    const bool downWhole = t <= gapAllowed && d <= gapAllowed;
    EXPECT_TRUE(acrossWhole || downWhole)
        << "the picture is not fitted: gaps left " << l << ", right " << r << ", top " << t
        << ", bottom " << d << " mm";
}

}  // namespace

// The framed sheet: 20 mm binding margin on the left, 5 mm elsewhere, the
// main inscription of 185 x 55 mm in the frame's lower right corner, nothing
// outside the frame, and the picture fitted inside it above the inscription.
TEST_F(SheetFromOutside, AFramedSheetHasItsMarginsOnEverySide) {
    struct Case {
        const char* scheme;
        const char* paper;
        double longMm, shortMm;
        bool landscape;
    };
    const Case cases[] = {{"1.emp", "A4", 297, 210, true},
                          {"2.emp", "A4", 297, 210, false},
                          {"1.emp", "A3", 420, 297, true},
                          {"2.emp", "A3", 420, 297, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " on " + c.paper);
        ASSERT_EQ(
            exportTool(std::string(c.scheme) + " sheet.pdf --palette screen --paper " + c.paper), 0)
            << readFile("export.err");
        const PageSize size = pageSize("sheet.pdf");
        const double w = c.landscape ? c.longMm : c.shortMm, h = c.landscape ? c.shortMm : c.longMm;
        EXPECT_NEAR(size.widthMm, w, 0.5);
        EXPECT_NEAR(size.heightMm, h, 0.5);
        const Page p = render("sheet.pdf");
        ASSERT_GT(p.width, 0) << "pdftoppm could not render the sheet";
        ASSERT_NEAR(p.mm(p.width), w, 1);

        // The frame, found from each edge of the sheet along lines that
        // miss the inscription.
        for (double down : {0.2, 0.5}) {
            const int y = p.px(h * down);
            EXPECT_NEAR(firstDarkMm(p, 0, y, 1, 0), 20, 0.7) << "left, at " << down;
            EXPECT_NEAR(firstDarkMm(p, p.width - 1, y, -1, 0), 5, 0.7) << "right, at " << down;
        }
        for (double across : {25.0, w / 2, w - 8}) {
            const int x = p.px(across);
            EXPECT_NEAR(firstDarkMm(p, x, 0, 0, 1), 5, 0.7) << "top, at " << across;
            EXPECT_NEAR(firstDarkMm(p, x, p.height - 1, 0, -1), 5, 0.7) << "bottom, at " << across;
        }
        // Nothing outside the frame.
        EXPECT_EQ(inkIn(p, 0, 0, 19.2, h), 0) << "the binding margin";
        EXPECT_EQ(inkIn(p, w - 4.2, 0, w, h), 0) << "the right margin";
        EXPECT_EQ(inkIn(p, 0, 0, w, 4.2), 0) << "the top margin";
        EXPECT_EQ(inkIn(p, 0, h - 4.2, w, h), 0) << "the bottom margin";

        // The main inscription: its left and top lines 185 and 55 mm from
        // the frame's right and bottom lines, and nothing beside it.
        const double frameRight = w - 5, frameBottom = h - 5;
        const double insLeft = frameRight - 185, insTop = frameBottom - 55;
        // (Along its first row, which is empty.)
        EXPECT_NEAR(firstDarkMm(p, p.px(insLeft + 3.5), p.px(insTop + 2.5), -1, 0), 3.5, 0.7)
            << "its left line";
        EXPECT_NEAR(firstDarkMm(p, p.px(insLeft + 3.5), p.px(insTop + 3), 0, -1), 3, 0.7)
            << "its top line";
        EXPECT_EQ(inkIn(p, 20.8, insTop + 0.8, insLeft - 0.8, frameBottom - 0.8), 0)
            << "beside the inscription";

        // The picture inside the frame, above the inscription.
        const Box b = blackBox(p, 20.8, 5.8, frameRight - 0.8, insTop - 0.8);
        ASSERT_GT(b.right, b.left) << "no picture";
        EXPECT_GE(b.left - 20, 1);
        EXPECT_GE(frameRight - b.right, 1);
        EXPECT_GE(b.top - 5, 1);
        EXPECT_GE(insTop - b.bottom, 1);
        expectFitted(b, 20, 5, frameRight, insTop, 4);
        EXPECT_EQ(inkIn(p, 0, 0, w, h) > 0, true);
    }
}

// The plain sheet: 10 mm margins on every side, a title block in the lower
// right corner within them, and the picture fitted above it.
TEST_F(SheetFromOutside, APlainSheetHasItsMarginsOnEverySide) {
    for (const char* scheme : {"1.emp", "2.emp"}) {
        SCOPED_TRACE(scheme);
        ASSERT_EQ(
            exportTool(std::string(scheme) + " sheet.pdf --palette screen --paper A4 --frame none"),
            0)
            << readFile("export.err");
        const PageSize size = pageSize("sheet.pdf");
        const bool landscape = std::string(scheme) == "1.emp";
        const double w = landscape ? 297 : 210, h = landscape ? 210 : 297;
        EXPECT_NEAR(size.widthMm, w, 0.5);
        EXPECT_NEAR(size.heightMm, h, 0.5);
        const Page p = render("sheet.pdf");
        ASSERT_GT(p.width, 0) << "pdftoppm could not render the sheet";
        const double margin = 9.6;
        EXPECT_EQ(inkIn(p, 0, 0, margin, h), 0) << "the left margin";
        EXPECT_EQ(inkIn(p, w - margin, 0, w, h), 0) << "the right margin";
        EXPECT_EQ(inkIn(p, 0, 0, w, margin), 0) << "the top margin";
        EXPECT_EQ(inkIn(p, 0, h - margin, w, h), 0) << "the bottom margin";

        // The title block's right and bottom lines on the margins.
        EXPECT_NEAR(firstDarkMm(p, p.width - 1, p.px(h - 14), -1, 0), 10, 0.7)
            << "the block's right line";
        EXPECT_NEAR(firstDarkMm(p, p.px(w - 20), p.height - 1, 0, -1), 10, 0.7)
            << "the block's bottom line";
        // Its top, where its right line ends going up.
        int line = p.px(w - 10);
        for (int x = p.px(w - 10.6); x <= p.px(w - 9.4); ++x)
            if (p.at(x, p.px(h - 12)) < p.at(line, p.px(h - 12))) line = x;
        int y = p.px(h - 12);
        while (y > 0 && dark(p.at(line, y - 1))) --y;
        const double blockTop = p.mm(y);
        EXPECT_LT(blockTop, h - 15);

        const Box b = blackBox(p, margin, margin, w - margin, blockTop - 0.5);
        ASSERT_GT(b.right, b.left) << "no picture";
        EXPECT_GE(blockTop - b.bottom, 1) << "the picture runs into the title block";
        expectFitted(b, 10, 10, w - 10, blockTop, 4);
    }
}

namespace {

// What openpyxl reads of a workbook, a line a fact, texts as UTF-8 hex so
// that nothing in them can upset the reading here.
constexpr const char* WORKBOOK_FACTS = R"(import sys, openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("S", ws.title.encode().hex(), ws.max_row, ws.max_column, ws.freeze_panes, ws.auto_filter.ref)
    for c in range(1, ws.max_column + 1):
        longest = max(len(str(ws.cell(r, c).value)) for r in range(1, ws.max_row + 1)
                      if ws.cell(r, c).value is not None)
        width = ws.column_dimensions[get_column_letter(c)].width
        print("C", c, width, longest, 1 if ws.cell(1, c).font.b else 0)
    for row in ws.iter_rows(min_row=2):
        for cell in row:
            if cell.value is not None:
                print("V", cell.row, cell.column, cell.data_type)
)";

std::string pythonWithOpenpyxl() {
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(python) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) ==
            0)
            return python;
    return "";
}

std::string columnLetters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    return letters;
}

class WorkbookFromOutside : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        python = pythonWithOpenpyxl();
        if (python.empty())
            GTEST_SKIP() << "python3-openpyxl is missing: the workbooks were not read";
        writeFile("facts.py", WORKBOOK_FACTS);
        // Cards whose longest texts stand in their first rows, and lines a
        // spreadsheet would take for numbers and formulas.
        Scheme s{};
        s.elementCount = 2;
        s.elements[0] = {12, 0, 14, 5, 7};
        s.elements[1] = {3, 1, 10, 6, 9};
        s.cardCount = 3;
        const char* lines[3][4] = {
            {"Выключатель ВМП-10К"_cp, "630 А"_cp, "=1+2", "Ячейка 12, ввод 10кВ"_cp},
            {"ТМ"_cp, "1,78 %", "", "-10"},
            {"Р"_cp, "", "@SUM(A1)", "2"}};
        const GridPoint points[3] = {{5, 7}, {6, 9}, {40, 40}};
        for (int c = 0; c < 3; ++c) {
            s.cards[c].point = points[c];
            for (int l = 0; l < 4; ++l)
                std::strncpy(s.cards[c].textLines[l], lines[c][l], TEXT_FIELD_SIZE - 1);
        }
        writeFile("3.emp", schemeBytes(s));
        writeFile("stations.x", registerBytes({{3, "ПС 110/10 Заречная-2"_cp}}));
    }
    std::string python;
};

}  // namespace

// Every sheet of both workbooks: the header bold, frozen and filtered over
// the whole table, each column wide enough for its longest text and not much
// wider, every value below the header a number or a text, never a formula.
TEST_F(WorkbookFromOutside, EveryFormatPromisedIsInEverySheet) {
    for (const std::string& made :
         {std::string("--cards 3.emp cards.xlsx"), std::string("--album --cards . cards.xlsx")}) {
        SCOPED_TRACE(made);
        std::remove("cards.xlsx");
        ASSERT_EQ(exportTool(made), 0) << readFile("export.err");
        std::istringstream facts(outputOf(python + " facts.py cards.xlsx"));
        int sheets = 0, values = 0, maxRow = 0;
        std::string sheet;
        for (std::string line; std::getline(facts, line);) {
            std::istringstream f(line);
            std::string kind;
            f >> kind;
            if (kind == "S") {
                int maxColumn = 0;
                std::string freeze, filter;
                f >> sheet >> maxRow >> maxColumn >> freeze >> filter;
                ++sheets;
                EXPECT_GT(maxRow, 1) << sheet;
                EXPECT_EQ(freeze, "A2") << sheet;
                EXPECT_EQ(filter, "A1:" + columnLetters(maxColumn) + std::to_string(maxRow))
                    << sheet;
            } else if (kind == "C") {
                int column = 0, longest = 0, bold = 0;
                std::string width;
                f >> column >> width >> longest >> bold;
                SCOPED_TRACE("sheet " + sheet + ", column " + columnLetters(column));
                EXPECT_EQ(bold, 1) << "the header is not bold";
                ASSERT_NE(width, "None") << "no width set";
                const double w = std::stod(width);
                EXPECT_GE(w, std::min(longest, 58))
                    << "narrower than its longest text of " << longest;
                EXPECT_LE(w, std::max(longest, 5) + 4) << "wider than its texts need";
            } else if (kind == "V") {
                int row = 0, column = 0;
                std::string type;
                f >> row >> column >> type;
                ++values;
                EXPECT_TRUE(type == "s" || type == "n")
                    << "row " << row << ", column " << column << ": " << type;
            }
        }
        EXPECT_GE(sheets, 1);
        EXPECT_GE(values, 12);
    }
}

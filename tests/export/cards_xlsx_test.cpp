// The cards' workbook, read back by an independent reader (openpyxl, run by
// the system's Python): every card line in order as text, no formula, the
// header frozen and filtered, a sheet for each substation and one of all.
#include <sys/time.h>

#include <cstdio>
#include <map>

#include "editor/editor_title.h"
#include "export/album.h"
#include "export/export_command.h"
#include "export/export_fixture.h"
#include "export/export_run.h"
#include "export/export_text.h"
#include "platform/cp866_literal.h"
#include "shell/station_table.h"

namespace {

// The Python that has openpyxl: Debian's, or the first on the path.
std::string pythonWithOpenpyxl() {
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(python) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) ==
            0)
            return python;
    return "";
}

// Every cell of a workbook as the reader sees it, written as tab-separated
// lines with the texts in hex, so that no character of theirs can upset the
// reading here.
constexpr const char* DUMP_SCRIPT = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print("T\t" + (wb.properties.title or "").encode().hex())
for ws in wb.worksheets:
    print("S\t%s\t%s\t%s" % (ws.title.encode().hex(), ws.freeze_panes, ws.auto_filter.ref))
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print("C\t%d\t%d\t%s\t%s" % (c.row, c.column, c.data_type, str(c.value).encode().hex()))
    for k, d in ws.column_dimensions.items():
        print("W\t%s\t%s" % (k, d.width))
)";

std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

struct Sheet {
    std::string name, freeze, filter;
    std::map<std::pair<int, int>, std::pair<char, std::string>> cells;  // (row, column): type, text
    std::map<std::string, double> widths;
};

struct Workbook {
    std::string title;
    std::vector<Sheet> sheets;
};

Workbook readWorkbook(const std::string& python, const std::string& path) {
    Workbook book;
    const std::string dump = output(python + " dump.py " + path);
    size_t at = 0;
    while (at < dump.size()) {
        const size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end - at);
        at = end == std::string::npos ? dump.size() : end + 1;
        std::vector<std::string> f;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            f.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (f[0] == "T" && f.size() == 2) book.title = fromHex(f[1]);
        if (f[0] == "S" && f.size() == 4)
            book.sheets.push_back({fromHex(f[1]), f[2], f[3], {}, {}});
        if (f[0] == "C" && f.size() == 5 && !book.sheets.empty())
            book.sheets.back().cells[{std::stoi(f[1]), std::stoi(f[2])}] = {f[3][0], fromHex(f[4])};
        if (f[0] == "W" && f.size() == 3 && !book.sheets.empty() && f[2] != "None")
            book.sheets.back().widths[f[1]] = std::stod(f[2]);
    }
    return book;
}

std::string registerBytes(const std::vector<std::pair<int16_t, std::string>>& rows) {
    StationTable table{};
    table.count = int16_t(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        table.rows[i].id = rows[i].first;
        std::strncpy(table.rows[i].name, rows[i].second.c_str(), STATION_NAME_SIZE - 1);
    }
    uint8_t image[STATION_FILE_SIZE];
    encodeStationTable(table, image);
    return std::string(reinterpret_cast<const char*>(image), sizeof image);
}

}  // namespace

class CardsWorkbookTest : public ExportTest {
  protected:
    // Substation 3 has cards that a spreadsheet would take for formulas, a
    // card of every byte from 1 to 255 (control codes, code page 866's
    // letters and lines) in lines that fill their fields, and a card where
    // no element stands; 5 has no scheme yet; 4 has one card.
    void SetUp() override {
        ExportTest::SetUp();
        addSchemeElement(12, 0, 14, 5, 7);
        addSchemeCard(5, 7, {"=1+2", "@SUM(A1)", "+7", "-10 кВ"_cp, "1,78 %", "\"кавычки\""_cp});
        std::vector<std::string> everyByte;
        for (int line = 0; line < CARD_LINES; ++line) {
            std::string text;
            for (int i = 0; i < TEXT_FIELD_SIZE - 1; ++i) {
                const int b = 1 + (line * (TEXT_FIELD_SIZE - 1) + i) % 255;
                text += char(b);
            }
            everyByte.push_back(text);
        }
        addSchemeCard(9, 9, everyByte);
        addSchemeCard(77, 8, {"без элемента"_cp});
        firstCards = scheme.cardCount;
        for (int c = 0; c < scheme.cardCount; ++c)
            for (const char* line : scheme.cards[c].textLines)
                lines3.push_back(std::string(line, strnlen(line, TEXT_FIELD_SIZE - 1)));
        saveSchemeAs("3.emp");
        clearScheme();
        addSchemeElement(1, 0, 14, 2, 2);
        addSchemeCard(2, 2, {"ВМП-10"_cp});
        saveSchemeAs("4.emp");
        writeFile("stations.x",
                  registerBytes({{3, "ПС 110/10 Северная"_cp}, {5, "ТП-5"_cp}, {4, "РП-4"_cp}}));
    }
    int firstCards = 0;
    std::vector<std::string> lines3;  // code page 866, card by card
};

TEST_F(CardsWorkbookTest, EveryCardLineComesBackAsText) {
    const Outcome made = runTool({"--album", "--cards", ".", "cards.xlsx"});
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.errors, "");  // a substation not drawn yet is no failure
    ASSERT_EQ(readFile("cards.xlsx").substr(0, 4), "PK\x03\x04");
    const std::string python = pythonWithOpenpyxl();
    if (python.empty()) GTEST_SKIP() << "python3-openpyxl is missing: the workbook was not read";
    writeFile("dump.py", DUMP_SCRIPT);
    const Workbook book = readWorkbook(python, "cards.xlsx");
    ASSERT_EQ(book.sheets.size(), 3u);
    EXPECT_EQ(book.sheets[0].name, u8s(u8"Все карточки"));
    EXPECT_EQ(book.sheets[1].name, u8s(u8"3  ПС 110-10 Северная"));  // no "/" in a sheet's name
    EXPECT_EQ(book.sheets[2].name, u8s(u8"4  РП-4"));
    EXPECT_NE(book.title.find(u8s(u8"Карточки характеристик")), std::string::npos);
    for (const Sheet& s : book.sheets) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.freeze, "A2");
        const bool all = s.name == book.sheets[0].name;
        EXPECT_EQ(s.filter.rfind(all ? "A1:Z" : "A1:X", 0), 0u) << s.filter;  // every column
        for (const auto& [place, cell] : s.cells) EXPECT_NE(cell.first, 'f') << cell.second;
        EXPECT_EQ(s.cells.at({1, 1}).second,
                  u8s(s.name == book.sheets[0].name ? u8"№" : u8"Столбец"));
    }
    const Sheet& own = book.sheets[1];
    EXPECT_EQ(own.cells.at({1, 4}).second, u8s(u8"Элемент"));
    EXPECT_EQ(own.cells.at({1, 5}).second, u8s(u8"Текст 1"));
    EXPECT_EQ(own.cells.at({2, 1}), std::make_pair('n', std::string("5")));
    EXPECT_EQ(own.cells.at({2, 3}), std::make_pair('n', std::string("12")));
    EXPECT_EQ(own.cells.at({2, 4}).second, elementName(12));
    EXPECT_EQ(own.cells.count({4, 3}), 0u);  // no element at the third card
    for (int c = 0; c < firstCards; ++c)
        for (int line = 0; line < CARD_LINES; ++line) {
            const std::string& cp866 = lines3[size_t(c * CARD_LINES + line)];
            const auto found = own.cells.find({2 + c, 5 + line});
            if (cp866.empty()) {
                EXPECT_EQ(found, own.cells.end()) << c << " " << line;
                continue;
            }
            ASSERT_NE(found, own.cells.end()) << c << " " << line;
            EXPECT_EQ(found->second.first, 's');
            EXPECT_EQ(found->second.second, shownTextUtf8(cp866)) << c << " " << line;
        }
    EXPECT_EQ(own.cells.at({2, 5}).second, "=1+2");  // text, never a formula
    EXPECT_GT(own.widths.at("H"), 8.43);             // fitted to "-10 кВ"... and wider lines
    const Sheet& all = book.sheets[0];
    EXPECT_EQ(all.cells.at({2, 1}), std::make_pair('n', std::string("3")));
    EXPECT_EQ(all.cells.at({2, 2}).second, u8s(u8"ПС 110/10 Северная"));
    EXPECT_EQ(all.cells.at({2, 7}).second, "=1+2");
    EXPECT_EQ(all.cells.at({5, 1}), std::make_pair('n', std::string("4")));
    EXPECT_EQ(all.cells.at({5, 7}).second, u8s(u8"ВМП-10"));
    EXPECT_EQ(all.cells.count({6, 1}), 0u);
}

// The album of the same folder: the substation without a scheme is listed
// as not drawn yet, and nothing failed; a scheme file that cannot be read
// is a failure, named on the error stream.
TEST_F(CardsWorkbookTest, ASubstationNotDrawnYetIsNoFailure) {
    Outcome r = runTool({"--album", ".", "album.pdf"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "");
    // Its bookmarks and the list's links show whole sheets; it is titled
    // by the network.
    const std::string pdf = readFile("album.pdf");
    EXPECT_NE(pdf.find("/Fit ]"), std::string::npos);
    EXPECT_EQ(pdf.find("/XYZ"), std::string::npos);
    if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
        const std::string info = output("pdfinfo album.pdf");
        const std::string title = u8s(u8"Title:           Схемы электроподстанций ");
        EXPECT_NE(info.find(title), std::string::npos) << info;
        EXPECT_NE(
            info.find(std::string("Creator:         substations-export ") + SUBSTATIONS_VERSION),
            std::string::npos)
            << info;
    }
    r = runTool({"--album", "--cards", ".", "album.csv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "");
    writeFile("4.emp", "short");
    r = runTool({"--album", ".", "album.pdf"});
    EXPECT_EQ(r.status, STATUS_LEFT_OUT);
    const std::string failed = u8s(u8"4  РП-4 — нет в альбоме: 4.emp — не файл схемы");
    EXPECT_NE(r.errors.find(failed), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("5  "), std::string::npos) << r.errors;
    EXPECT_EQ(runTool({"--album", "--cards", ".", "album.xlsx"}).status, STATUS_LEFT_OUT);
}

// The workbook's properties tell what the PDF of the same schemes does: this
// program made it, the developer wrote it, on the (newest) scheme's date;
// the archive stays sound for every reader.
TEST_F(CardsWorkbookTest, ThePropertiesNameThisProgramTheDeveloperAndTheSchemesDate) {
    writeFile("network.txt", u8s(u8"Северных электросетей\nРазраб.: Иванов И. И.\n"));
    const auto setTime = [&](const char* name, time_t when) {
        const timeval times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimes((folder / name).c_str(), times), 0);
    };
    setTime("3.emp", 1710504000);  // 2024-03-15 12:00:00 UTC
    setTime("4.emp", 1714552200);  // 2024-05-01 08:30:00 UTC
    ASSERT_EQ(runTool({"--album", "--cards", ".", "album.xlsx"}).status, 0);
    ASSERT_EQ(runTool({"--cards", "3.emp", "3.xlsx"}).status, 0);
    // Read with Python's own zip reader, which checks every file's CRC.
    writeFile("props.py", R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print(z.read("docProps/app.xml").decode())
print(z.read("docProps/core.xml").decode())
)");
    const struct {
        const char* file;
        const char* created;
    } cases[] = {{"album.xlsx", "2024-05-01T08:30:00Z"}, {"3.xlsx", "2024-03-15T12:00:00Z"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string props = output(std::string("python3 props.py ") + c.file + " 2>&1");
        EXPECT_NE(props.find("<Application>substations-export</Application>"), std::string::npos)
            << props;
        EXPECT_EQ(props.find("Microsoft"), std::string::npos) << props;
        EXPECT_NE(props.find(u8s(u8"<dc:creator>Иванов И. И.</dc:creator>")), std::string::npos)
            << props;
        EXPECT_NE(props.find(std::string(">") + c.created + "</dcterms:created>"),
                  std::string::npos)
            << props;
    }
    const std::string python = pythonWithOpenpyxl();
    if (python.empty()) GTEST_SKIP() << "python3-openpyxl is missing: the workbook was not read";
    writeFile("dump.py", DUMP_SCRIPT);
    EXPECT_EQ(readWorkbook(python, "album.xlsx").sheets.size(), 3u);
}

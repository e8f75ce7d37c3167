// The history in the exporter: the journal as CSV and as a workbook, a
// picture marked with the changes since a date or a version, and the change
// rows of a framed sheet's main inscription; each judged from outside where
// a reader meets it (the CSV's bytes, the workbook through openpyxl, the
// PDF through pdftoppm and pdftotext), and the history's bad input.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "export/export_fixture.h"
#include "export/export_picture.h"
#include "export/export_run.h"
#include "export/scheme_history.h"
#include "history/history_summary.h"
#include "history/history_support.h"
#include "platform/graphics.h"

namespace {

bool have(const char* command) {
    return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

// 2026-12-20 10:00, 2026-12-24 09:00 and 2026-12-28 15:00 UTC.
constexpr long long T1 = 1797760800, T2 = 1798102800, T3 = 1798470000;

// Three states of scheme 7: a line along row 4 that the second change takes
// away, one along row 8 that it adds, one along row 12 that stays; a ring
// at (14, 4) that the second change takes away and one at (14, 8) that it
// adds; the label "Ф1" that the third change renames.
std::string stateOf(bool before, const char* label) {
    Scheme s{};
    addSchemeLine(LINE_KIND_LINE, 15, 2, uint8_t(before ? 4 : 8), 12, uint8_t(before ? 4 : 8), s);
    addSchemeLine(LINE_KIND_LINE, 15, 2, 12, 12, 12, s);
    addSchemeElement(12, 0, 15, 14, uint8_t(before ? 4 : 8), s);
    addSchemeLabel(0, 15, 2, 14, label, s);
    return schemeBytes(s);
}

HistoryRecord change(int number, long long utc, const std::string* before, const std::string& after,
                     const char* version, const char* user, int offsetMinutes = 180) {
    HistoryRecord r = handChange(
        number, utc, before, after, version, DataFileKind::SCHEME,
        changeSummary(DataFileKind::SCHEME, before ? *before : "", before != nullptr, after, true));
    r.user = user;
    r.offsetMinutes = offsetMinutes;
    return r;
}

std::string outputOf(const std::string& command) {
    return output(command);
}

}  // namespace

class HistoryExport : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        resetHistoryRun();
        setenv("TZ", "UTC", 1);
        tzset();
        a = stateOf(true, "Ф1"_cp);
        b = stateOf(false, "Ф1"_cp);
        c = stateOf(false, "Ф2"_cp);
        writeFile("stations.x", registerBytes({{7, "ПС Северная"_cp}, {3, "ПС Южная"_cp}}));
        std::filesystem::create_directory(folder / "history");
        writeFile("history/7.txt",
                  recordFileHeader("7.emp") +
                      landedLines(change(1, T1, nullptr, a, "-", "ivanov")) +
                      landedLines(change(2, T2, &a, b, "7-000002.emp", "petrov")) +
                      landedLines(change(3, T3, &b, c, "7-000003.emp", "sidorov")));
        writeFile("history/7-000002.emp", a);
        writeFile("history/7-000003.emp", b);
        writeFile("7.emp", c);
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
        resetHistoryRun();
        ExportTest::TearDown();
    }
    std::string a, b, c;
};

// The folder's journal: a row a change, oldest first, the substation named
// by the register, the local time as the PC that made it showed it, UTC as
// a text that sorts, and the version each change kept; the spreadsheet's
// form leads a text that would start a formula with an apostrophe.
TEST_F(HistoryExport, TheJournalIsATableOfEveryChange) {
    writeFile(
        "history/stations.txt",
        recordFileHeader("stations.x") +
            landedLines(handChange(1, T1 + 60, nullptr, registerBytes({{7, "ПС Северная"_cp}}), "-",
                                   DataFileKind::REGISTER, "добавлена 7"_cp)));
    ASSERT_EQ(runTool({"--journal", ".", "journal.csv"}).status, 0);
    const std::string header =
        u8s(u8"№,Дата и время,Пояс,UTC,Кто,ПК,Подстанция,Название,Файл,Событие,Что изменено,"
            u8"Прежняя версия\r\n");
    EXPECT_EQ(
        readFile("journal.csv"),
        header + u8s(u8"1,20.12.2026 13:00:00,+03:00,2026-12-20 10:00:00,ivanov,pc-1,7,ПС Северная,"
                     u8"7.emp,записан,элементы: добавлено 1; линии: добавлено 2; надписи: "
                     u8"добавлено 1,\r\n"
                     u8"1,20.12.2026 10:01:00,+00:00,2026-12-20 10:01:00,petrov,pc-1,,список "
                     u8"подстанций,stations.x,записан,добавлена 7,\r\n"
                     u8"2,24.12.2026 12:00:00,+03:00,2026-12-24 09:00:00,petrov,pc-1,7,ПС "
                     u8"Северная,7.emp,записан,\"элементы: перемещено 1; линии: добавлено 1, "
                     u8"удалено 1\",7-000002.emp\r\n"
                     u8"3,28.12.2026 18:00:00,+03:00,2026-12-28 15:00:00,sidorov,pc-1,7,ПС "
                     u8"Северная,7.emp,записан,надписи: изменено 1,7-000003.emp\r\n"));
    // One scheme's changes from a date on: the rows of the two later
    // changes of 7.emp, as the folder's journal has them.
    ASSERT_EQ(runTool({"--journal", "7.emp", "since.csv", "--since", "24.12.2026"}).status, 0);
    const std::string all = readFile("journal.csv");
    EXPECT_EQ(readFile("since.csv"), header + all.substr(all.find("\r\n2,") + 2));
    // The same history as a DOS copy of the folder spells it.
    std::filesystem::rename(folder / "history/7.txt", folder / "history/7.TXT");
    std::filesystem::rename(folder / "history", folder / "HISTORY");
    ASSERT_EQ(runTool({"--journal", ".", "dos.csv"}).status, 0);
    EXPECT_EQ(readFile("dos.csv"), all);
    // A scheme that is not there and has no record: no change.
    ASSERT_EQ(runTool({"--journal", "9.emp", "none.csv"}).status, 0);
    EXPECT_EQ(readFile("none.csv"), header);
}

namespace {

// A PDF's first page in grey at 96 dots an inch, where a pixel of an
// unframed picture is a pixel of the page.
struct Grey {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool dark(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] < 128; }
};

Grey renderPdf(const std::string& pdf) {
    Grey g;
    if (std::system(
            ("pdftoppm -r 96 -gray -singlefile " + pdf + " page >/dev/null 2>&1").c_str()) != 0)
        return g;
    std::ifstream in("page.pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> g.width >> g.height >> maxValue;
    in.get();
    g.pixels.resize(size_t(g.width) * size_t(g.height));
    in.read(reinterpret_cast<char*>(g.pixels.data()), std::streamsize(g.pixels.size()));
    return g;
}

// Along a row of a picture from x1 to x2: how many runs of dark pixels, and
// how thick the stroke is at its middle (dark pixels above and below).
struct StrokeSeen {
    int runs = 0, thickness = 0;
};
template <typename Dark>
StrokeSeen strokeAlong(Dark dark, int y, int x1, int x2) {
    StrokeSeen s;
    bool in = false;
    for (int x = x1; x <= x2; ++x) {
        if (dark(x, y) && !in) ++s.runs;
        in = dark(x, y);
    }
    const int middle = (x1 + x2) / 2;
    for (int d = -4; d <= 4; ++d) s.thickness += dark(middle, y + d);
    return s;
}

}  // namespace

// The lines of scheme 7 (rows 4, 8 and 12, from column 2 to 12: x 24 to
// 184 at scale 2) since the 24th, against the state the first change left:
// the one taken away dashed and thin, the one added bold and whole, the one
// that stayed thin and whole; in the PNG's pixels and the PDF read back
// alike, with the legend below the picture.
TEST_F(HistoryExport, AMarkedPictureShowsAddedBoldAndRemovedDashed) {
    struct Row {
        int y;
        int runs;  // 1: whole; more: dashes
        int thickness;
    };
    const Row removed{56, 0, 1}, added{120, 1, 3}, kept{184, 1, 1};
    const auto judge = [&](auto dark, const char* what) {
        for (const Row& r : {removed, added, kept}) {
            SCOPED_TRACE(std::string(what) + ", the line at y " + std::to_string(r.y));
            const StrokeSeen s = strokeAlong(dark, r.y, 30, 178);
            if (r.runs == 0)
                EXPECT_GE(s.runs, 8) << "not dashed";
            else
                EXPECT_EQ(s.runs, r.runs);
            EXPECT_EQ(s.thickness, r.thickness);
        }
    };
    // The raster, as the PNG has it.
    const Outcome png = runTool({"7.emp", "marked.png", "--since", "24.12.2026"});
    ASSERT_EQ(png.status, 0) << png.errors;
    {
        Scheme then{};
        ASSERT_TRUE(schemeFromBytes(a, then));
        ASSERT_EQ(decodeScheme(reinterpret_cast<const uint8_t*>(c.data()), int(c.size()), scheme),
                  1);
        SchemeMarks marks;
        marks.then = &then;
        diffSchemes(then, scheme, marks.diff);
        marks.since = "x";
        PictureGeometry g{};
        std::string error;
        ASSERT_EQ(preparePicture(VGA, 2, true, g, error, &marks, true), 1) << error;
        std::vector<uint8_t> pixels;
        drawPicture(g, pixels);
        judge(
            [&](int x, int y) {
                return pixels[size_t(y - g.originY) * size_t(g.widthPx) + size_t(x - g.originX)] !=
                       0;
            },
            "the raster");
        EXPECT_EQ(g.legendTop, 240);
        EXPECT_EQ(g.heightPx, 240 + LEGEND_HEIGHT_PX);
    }
    if (!have("pdftoppm") || !have("pdftotext")) GTEST_SKIP() << "poppler-utils are missing";
    const Outcome pdf = runTool({"7.emp", "marked.pdf", "--since", "24.12.2026"});
    ASSERT_EQ(pdf.status, 0) << pdf.errors;
    const Grey page = renderPdf("marked.pdf");
    ASSERT_GT(page.width, 0);
    judge([&](int x, int y) { return page.dark(x, y); }, "the PDF");
    const std::string text = outputOf("pdftotext marked.pdf -");
    for (const char8_t* line :
         {u8"Изменения с 24.12.2026 против версии 1 (20.12.2026 13:00, ivanov)",
          u8"добавлено или изменено", u8"убрано, как было", u8"Ф2"})
        EXPECT_NE(text.find(u8s(line)), std::string::npos) << u8s(line) << " in\n" << text;
    // The SVG, whose strokes are the PDF's Cairo drawing: the new label bold,
    // and the legend, as text.
    ASSERT_EQ(runTool({"7.emp", "marked.svg", "--since", "24.12.2026"}).status, 0);
    const std::string svg = readFile("marked.svg");
    EXPECT_NE(svg.find(u8s(u8"font-weight=\"bold\">Ф2</text>")), std::string::npos);
    EXPECT_NE(svg.find(u8s(u8">убрано, как было</text>")), std::string::npos);
}

namespace {

// The words of a PDF's first page with their boxes, in points.
struct Word {
    std::string text;
    double x, y;  // the box's left and top
    bool operator<(const Word& o) const {
        return std::tie(text, x, y) < std::tie(o.text, o.x, o.y);
    }
};

std::vector<Word> wordsOf(const std::string& pdf) {
    std::vector<Word> words;
    std::istringstream html(outputOf("pdftotext -f 1 -l 1 -bbox " + pdf + " -"));
    for (std::string line; std::getline(html, line);) {
        Word w;
        double xMax = 0, yMax = 0;
        const size_t at = line.find("<word ");
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at,
                        "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &w.x, &w.y,
                        &xMax, &yMax) != 4)
            continue;
        const size_t from = line.find('>', at) + 1, to = line.find("</word>", from);
        w.text = line.substr(from, to - from);
        words.push_back(w);
    }
    return words;
}

}  // namespace

// A framed sheet's change rows hold the scheme's last four changes, the
// newest in the lowest row just above the header, each with its number,
// the sheet, the name and the date of its record; rows the history has no
// change for stay empty, and nothing else of the sheet moves. The album's
// sheets have them too.
TEST_F(HistoryExport, TheInscriptionsChangeRowsHoldTheLastChanges) {
    if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils are missing";
    struct Case {
        bool more;  // two changes more than the fixture's three
        // Top to bottom: the change's number, the sheet, the name and the
        // date; "" for an empty row.
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {false, {"", "1 1 ivanov 20.12.26", "2 1 petrov 24.12.26", "3 1 sidorov 28.12.26"}},
        {true,
         {"2 1 petrov 24.12.26", "3 1 sidorov 28.12.26", "4 1 kuznetsov 29.12.26",
          "5 1 smirnov 30.12.26"}},
    };
    const std::filesystem::file_time_type schemeTime = std::filesystem::last_write_time("7.emp");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.more ? "five changes" : "three changes");
        if (k.more) {
            writeFile("history/7.txt",
                      readFile("history/7.txt") +
                          landedLines(change(4, T3 + 86400, &c, b, "7-000004.emp", "kuznetsov")) +
                          landedLines(change(5, T3 + 2 * 86400, &b, c, "7-000005.emp", "smirnov")));
            writeFile("history/7-000004.emp", c);
            writeFile("history/7-000005.emp", b);
            std::filesystem::last_write_time("7.emp", schemeTime);
        }
        ASSERT_EQ(runTool({"7.emp", "sheet.pdf", "--paper", "A4"}).status, 0);
        const std::vector<Word> words = wordsOf("sheet.pdf");
        const auto header = std::find_if(words.begin(), words.end(),
                                         [](const Word& w) { return w.text == u8s(u8"Изм."); });
        ASSERT_NE(header, words.end());
        // The rows are 5 mm high above the header's row, within the
        // inscription's left 65 mm.
        const double row = 5 * 72 / 25.4;
        for (size_t r = 0; r < 4; ++r) {
            const double top = header->y - (4 - double(r)) * row - 1.5;
            std::vector<Word> cells;
            for (const Word& w : words)
                if (w.y >= top && w.y < top + row && w.x >= header->x - 5 &&
                    w.x < header->x + 65 * 72 / 25.4 - 5)
                    cells.push_back(w);
            std::sort(cells.begin(), cells.end(),
                      [](const Word& p, const Word& q) { return p.x < q.x; });
            std::string got;
            for (const Word& w : cells) got += (got.empty() ? "" : " ") + w.text;
            EXPECT_EQ(got, k.rows[r]) << "row " << r + 1;
        }
        ASSERT_EQ(runTool({"--album", ".", "album.pdf"}).status, 0);
        const std::string album = outputOf("pdftotext album.pdf -");
        EXPECT_NE(album.find("sidorov"), std::string::npos);
        EXPECT_EQ(album.find("smirnov") != std::string::npos, k.more);
    }
    // Without the history the change rows are empty, and every other word
    // stands where it stood.
    std::vector<Word> with = wordsOf("sheet.pdf"), without;
    std::filesystem::rename(folder / "history", folder / "away");
    ASSERT_EQ(runTool({"7.emp", "sheet.pdf", "--paper", "A4"}).status, 0);
    without = wordsOf("sheet.pdf");
    for (const char* change : {"2", "3", "4", "5", "petrov", "sidorov", "kuznetsov", "smirnov",
                               "24.12.26", "28.12.26", "29.12.26", "30.12.26"})
        with.erase(std::remove_if(with.begin(), with.end(),
                                  [&](const Word& w) { return w.text == change; }),
                   with.end());
    // The sheet's number stands in the filled rows and in "Лист 1".
    const auto ones = [](std::vector<Word>& w) {
        w.erase(std::remove_if(w.begin(), w.end(), [](const Word& x) { return x.text == "1"; }),
                w.end());
    };
    ones(with);
    ones(without);
    std::sort(with.begin(), with.end());
    std::sort(without.begin(), without.end());
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) {
        EXPECT_EQ(with[i].text, without[i].text);
        EXPECT_NEAR(with[i].x, without[i].x, 0.01) << with[i].text;
        EXPECT_NEAR(with[i].y, without[i].y, 0.01) << with[i].text;
    }
}

// The workbook of the journal has what the cards' workbook has: the header
// bold, frozen and filtered over the whole table, columns as wide as their
// texts, numbers as numbers and every text a text, the program and the
// author in its properties.
TEST_F(HistoryExport, TheJournalsWorkbookHasTheCardsWorkbooksForm) {
    std::string python;
    for (const char* p : {"/usr/bin/python3", "python3"})
        if (python.empty() &&
            std::system((std::string(p) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0)
            python = p;
    if (python.empty()) GTEST_SKIP() << "python3-openpyxl is missing";
    writeFile("network.txt", "Северных электросетей\nРазраб.: Иванов И. И.\n"_cp);
    ASSERT_EQ(runTool({"--journal", ".", "journal.xlsx"}).status, 0);
    writeFile("facts.py", R"(import sys, zipfile, openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print("sheet", ws.title, ws.max_row, ws.max_column, ws.freeze_panes, ws.auto_filter.ref)
print("properties", wb.properties.title, "|", wb.properties.creator)
app = zipfile.ZipFile(sys.argv[1]).read("docProps/app.xml").decode()
print("application", app[app.find("<Application>") + 13:app.find("</Application>")])
for c in range(1, ws.max_column + 1):
    longest = max(len(str(ws.cell(r, c).value)) for r in range(1, ws.max_row + 1)
                  if ws.cell(r, c).value is not None)
    width = ws.column_dimensions[get_column_letter(c)].width
    ok = ws.cell(1, c).font.b and min(longest, 58) <= width <= max(longest, 5) + 4
    print("column", c, "fits" if ok else "does not fit", width, longest)
for row in ws.iter_rows(min_row=2):
    print("row", " ".join(c.data_type for c in row if c.value is not None))
)");
    std::istringstream facts(outputOf(python + " facts.py journal.xlsx"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(facts, line);)
        if (line.rfind("column", 0) != 0 || line.find("does not fit") != std::string::npos)
            lines.push_back(line);
    // Three changes: the number and the substation's number are numbers,
    // the rest texts (the first change kept no version).
    EXPECT_EQ(lines, (std::vector<std::string>{
                         u8s(u8"sheet Журнал изменений 4 12 A2 A1:L4"),
                         u8s(u8"properties Журнал изменений Северных электросетей | Иванов И. И."),
                         "application substations-export", "row n s s s s s n s s s s",
                         "row n s s s s s n s s s s s", "row n s s s s s n s s s s s"}));
}

// What the exporter meets in a history that is not whole, or not there, or
// asked for wrongly: told as such, with the failure's status (2 for a
// command line that asks wrongly); a history with damaged lines still gives
// its output, from what reads, and says what it left out. The data folder
// stays as it was in every case.
TEST_F(HistoryExport, BadHistoryIsToldAndTheDataStaysAsItIs) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<const char*> args;
        int status;
        const char8_t* message;
        bool written;
    };
    const std::string records = readFile("history/7.txt");
    const auto restore = [&] {
        std::filesystem::remove_all(folder / "history");
        std::filesystem::create_directory(folder / "history");
        writeFile("history/7.txt", records);
        writeFile("history/7-000002.emp", a);
        writeFile("history/7-000003.emp", b);
    };
    const auto damaged = [&] {
        const size_t cut = records.find("\r\n2\t");
        writeFile("history/7.txt",
                  records.substr(0, cut + 2) + "2\tгарбаж\r\n"_cp + records.substr(cut + 2));
    };
    const Case cases[] = {
        {"a damaged line",
         damaged,
         {"--journal", ".", "out.csv"},
         3,
         u8"Повреждённых строк истории пропущено: 1",
         true},
        {"a damaged line",
         damaged,
         {"7.emp", "out.png", "--since-version", "2"},
         3,
         u8"Повреждённых строк истории пропущено: 1",
         true},
        {"a version replaced",
         [&] { writeFile("history/7-000003.emp", c); },
         {"7.emp", "out.pdf", "--since-version", "2"},
         1,
         u8"файл версии 2 схемы 7.emp повреждён или подменён",
         false},
        {"a version that is no scheme",
         [&] {
             // Change 2 made a file that does not read as a scheme, and
             // its version keeps it as the record says.
             const std::string bad = "not a scheme";
             writeFile("history/7.txt",
                       recordFileHeader("7.emp") +
                           landedLines(change(1, T1, nullptr, a, "-", "ivanov")) +
                           landedLines(change(2, T2, &a, bad, "7-000002.emp", "petrov")) +
                           landedLines(change(3, T3, &bad, c, "7-000003.emp", "sidorov")));
             writeFile("history/7-000003.emp", bad);
         },
         {"7.emp", "out.svg", "--since-version", "2"},
         1,
         u8"версия 2 схемы 7.emp не читается как схема",
         false},
        {"a version given up",
         [&] { std::filesystem::remove(folder / "history/7-000002.emp"); },
         {"7.emp", "out.png", "--since-version", "1"},
         1,
         u8"версия 1 схемы 7.emp не хранится",
         false},
        {"no such version",
         [] {},
         {"7.emp", "out.png", "--since-version", "9"},
         1,
         u8"в истории схемы 7.emp нет версии 9; есть версии 1–3",
         false},
        {"no history",
         [&] { std::filesystem::remove_all(folder / "history"); },
         {"--journal", ".", "out.xlsx"},
         1,
         u8"нет истории изменений (папки history)",
         false},
        {"no history",
         [&] { std::filesystem::remove_all(folder / "history"); },
         {"7.emp", "out.png", "--since", "24.12.2026"},
         1,
         u8"нет истории изменений (папки history)",
         false},
        {"a history that is a file",
         [&] {
             std::filesystem::remove_all(folder / "history");
             writeFile("history", "x");
         },
         {"--journal", "7.emp", "out.csv"},
         1,
         u8"В папке данных history - файл, а не папка",
         false},
        {"no changes of the scheme",
         [&] { std::filesystem::remove(folder / "history/7.txt"); },
         {"7.emp", "out.png", "--since", "24.12.2026"},
         1,
         u8"в истории нет изменений схемы 7.emp",
         false},
        {"not a data file",
         [&] { writeFile("copy.emp", c); },
         {"copy.emp", "out.png", "--since", "24.12.2026"},
         1,
         u8"copy.emp — не схема папки данных (N.emp)",
         false},
        {"a day the month has not",
         [] {},
         {"7.emp", "out.png", "--since", "31.02.2026"},
         2,
         u8"--since: нужна дата ДД.ММ.ГГГГ",
         false},
        {"a time out of the day",
         [] {},
         {"7.emp", "out.png", "--since", "24.12.2026 25:00"},
         2,
         u8"--since: нужна дата ДД.ММ.ГГГГ",
         false},
        {"a version that is no number",
         [] {},
         {"7.emp", "out.png", "--since-version", "2a"},
         2,
         u8"--since-version: нужен номер версии",
         false},
        {"version 0",
         [] {},
         {"7.emp", "out.png", "--since-version", "0"},
         2,
         u8"--since-version: нужен номер версии",
         false},
        {"both",
         [] {},
         {"7.emp", "out.png", "--since-version", "1", "--since", "24.12.2026"},
         2,
         u8"--since и --since-version вместе не указываются",
         false},
        {"marks on the screen's colours",
         [] {},
         {"7.emp", "out.png", "--since-version", "1", "--palette", "screen"},
         2,
         u8"отмечаются в цветах печати",
         false},
        {"marks on cards",
         [] {},
         {"--cards", "7.emp", "out.csv", "--since", "24.12.2026"},
         2,
         u8"--since и --since-version отмечают изменения",
         false},
        {"a journal drawn",
         [] {},
         {"--journal", ".", "out.csv", "--paper", "A4"},
         2,
         u8"--journal пишет таблицу",
         false},
        {"a journal as a picture",
         [] {},
         {"--journal", ".", "out.pdf"},
         2,
         u8"журнал — это таблица",
         false},
        {"a journal by version",
         [] {},
         {"--journal", ".", "out.csv", "--since-version", "2"},
         2,
         u8"журнал берёт --since ДАТА",
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.what) + ": " + k.args[0] + " " + k.args[1] + " " + k.args[2]);
        restore();
        k.make();
        const std::string data = readFile("7.emp") + readFile("stations.x");
        const Outcome r = runTool(k.args);
        EXPECT_EQ(r.status, k.status);
        EXPECT_NE(r.errors.find(u8s(k.message)), std::string::npos) << r.errors;
        const std::string out = k.args[k.args[0][0] == '-' ? 2 : 1];
        EXPECT_EQ(std::filesystem::exists(folder / out), k.written);
        EXPECT_EQ(readFile("7.emp") + readFile("stations.x"), data);
        std::filesystem::remove(folder / out);
        std::filesystem::remove(folder / "copy.emp");
    }
}

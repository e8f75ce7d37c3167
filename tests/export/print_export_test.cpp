// Exports for paper: pictures that leave nothing out, sheets with a title
// block, the album of a data folder, and outputs that are never data files.
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "editor/editor_title.h"
#include "export/album.h"
#include "export/export_command.h"
#include "export/export_fixture.h"
#include "export/export_picture.h"
#include "export/export_run.h"
#include "export/sheet.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "shell/network_name.h"
#include "shell/station_table.h"
#include "support/file_images.h"

namespace {

bool havePoppler() {
    return std::system(
               "command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") == 0;
}

size_t inkOf(const PictureGeometry& g) {
    std::vector<uint8_t> pixels;
    drawPicture(g, pixels);
    return size_t(std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p != 0; }));
}

// The raster shows everything: a picture grown by far more than anything
// can reach holds no more drawn pixels, and the picture's edge is blank.
void expectRasterWhole(const PictureGeometry& g) {
    std::vector<uint8_t> pixels;
    drawPicture(g, pixels);
    for (int32_t y = 0; y < g.heightPx; ++y) {
        for (int32_t x = 0; x < g.widthPx; ++x) {
            if (x < 2 || y < 2 || x >= g.widthPx - 2 || y >= g.heightPx - 2) {
                ASSERT_EQ(pixels[size_t(y) * size_t(g.widthPx) + size_t(x)], 0)
                    << "drawn at the edge, " << x << "," << y << " of " << g.widthPx << " x "
                    << g.heightPx;
            }
        }
    }
    PictureGeometry grown = g;
    grown.originX -= 300;
    grown.originY -= 300;
    grown.widthPx += 600;
    grown.heightPx += 600;
    EXPECT_EQ(inkOf(g), inkOf(grown));
}

struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// The number in `attribute="..."` after `from`, or 0.
double attributeAfter(const std::string& html, size_t from, const std::string& attribute) {
    const size_t at = html.find(attribute + "=\"", from);
    return at == std::string::npos ? 0
                                   : std::strtod(html.c_str() + at + attribute.size() + 2, nullptr);
}

// The words of a PDF page as poppler places them, and the page's size.
std::vector<Word> wordsOf(const std::string& pdf, int page, double& width, double& height) {
    const std::string html = output("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " " + pdf + " -");
    const size_t pageTag = html.find("<page ");
    width = pageTag == std::string::npos ? 0 : attributeAfter(html, pageTag, "width");
    height = pageTag == std::string::npos ? 0 : attributeAfter(html, pageTag, "height");
    std::vector<Word> words;
    for (size_t at = html.find("<word "); at != std::string::npos;
         at = html.find("<word ", at + 1)) {
        const size_t text = html.find('>', at) + 1;
        words.push_back({attributeAfter(html, at, "xMin"), attributeAfter(html, at, "yMin"),
                         attributeAfter(html, at, "xMax"), attributeAfter(html, at, "yMax"),
                         html.substr(text, html.find("</word>", text) - text)});
    }
    return words;
}

// The PDF shows everything: every word lies on the page, and the page's
// edge, rendered at one pixel a picture pixel, is the background.
void expectPdfWhole(const std::string& pdf, const std::vector<std::string>& mustShow) {
    double width = 0, height = 0;
    const std::vector<Word> words = wordsOf(pdf, 1, width, height);
    ASSERT_GT(width, 0);
    for (const Word& w : words) {
        EXPECT_GE(w.xMin, 0) << w.text;
        EXPECT_GE(w.yMin, 0) << w.text;
        EXPECT_LE(w.xMax, width) << w.text;
        EXPECT_LE(w.yMax, height) << w.text;
    }
    for (const std::string& text : mustShow)
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const Word& w) {
            return w.text == text;
        })) << text;
    ASSERT_EQ(std::system(("pdftoppm -r 96 -singlefile " + pdf + " page").c_str()), 0);
    std::FILE* f = std::fopen("page.ppm", "rb");
    ASSERT_NE(f, nullptr);
    int w = 0, h = 0, maxValue = 0;
    ASSERT_EQ(std::fscanf(f, "P6 %d %d %d", &w, &h, &maxValue), 3);
    std::fgetc(f);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    ASSERT_EQ(std::fread(rgb.data(), 1, rgb.size(), f), rgb.size());
    std::fclose(f);
    int drawnAtEdge = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                for (int c = 0; c < 3; ++c)
                    drawnAtEdge += rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + c] > 40;
    EXPECT_EQ(drawnAtEdge, 0) << pdf;
}

void setModified(const std::filesystem::path& path, int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;  // noon: the same day in every time zone but the farthest
    const time_t when = timegm(&t);
    const timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

// A code page 866 name as the exported files hold it.
std::string shownTextUtf8Name(const std::string& cp866) {
    return cp866ToUtf8(cp866);
}

// How a PDF's outline and annotations spell a title: UTF-16 in hex.
std::string pdfHexTitle(const std::string& utf8) {
    std::string out = "<FEFF";
    char hex[8];
    for (char32_t c : decodeUtf8(utf8)) {
        std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
        out += hex;
    }
    return out + ">";
}

}  // namespace

class PrintExportTest : public ExportTest {};

// Labels and symbols at every edge of the grid: the far right and bottom,
// and above and left of the first cell.
TEST_F(PrintExportTest, NothingTheEditorShowsIsCut) {
    struct Case {
        const char* what;
        std::function<void()> build;
        std::vector<std::string> words;  // as the PDF must show them
    };
    const Case cases[] = {
        {"a transformer's label in the last column",
         [] {
             addSchemeLine(LINE_KIND_LINE, 14, 2, 10, 40, 10);
             addSchemeElement(15, 1, 14, 40, 10);
             addSchemeLabel(0, 15, 42, 10, "Т1 ТМ-2500 35/6 кВ"_cp);
         },
         {u8s(u8"Т1"), u8s(u8"ТМ-2500"), u8s(u8"35/6"), u8s(u8"кВ")}},
        {"labels on the last row, with descenders",
         [] {
             addSchemeLine(LINE_KIND_BUS, 12, 2, 20, 30, 20);
             addSchemeLabel(0, 14, 25, 20, "ф-1 Турбаза рр"_cp);
             addSchemeLabel(1, 14, 30, 20, "ТН-2"_cp);
         },
         {u8s(u8"Турбаза"), u8s(u8"ТН-2")}},
        {"a vertical label near the top",
         [] {
             addSchemeLine(LINE_KIND_LINE, 14, 3, 2, 3, 20);
             addSchemeLabel(1, 10, 4, 2, "ВЛ-35 Л-31 Озёрная"_cp);
         },
         {u8s(u8"Озёрная")}},
        {"symbols in the first and last cells",
         [] {
             addSchemeElement(17, 0, 14, 1, 1);
             addSchemeElement(18, 2, 13, 30, 1);
             addSchemeElement(20, 3, 12, 1, 15);
             addSchemeElement(15, 0, 11, 30, 15);
         },
         {}},
    };
    const bool poppler = havePoppler();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearScheme();
        c.build();
        for (int16_t adapter : {VGA, EGA})
            for (int16_t scale : {int16_t(1), int16_t(2), int16_t(7)}) {
                SCOPED_TRACE(testing::Message() << "adapter " << adapter << " scale " << scale);
                PictureGeometry g{};
                std::string error;
                ASSERT_EQ(preparePicture(adapter, scale, true, g, error), 1) << error;
                expectRasterWhole(g);
            }
        if (!poppler) continue;
        saveSchemeAs("case.emp");
        ASSERT_EQ(runTool({"case.emp", "case.pdf"}).status, 0);
        expectPdfWhole("case.pdf", c.words);
    }
    if (!poppler) GTEST_SKIP() << "poppler-utils are missing: the PDFs were not looked at";
}

TEST_F(PrintExportTest, TheDemoSchemesComeOutWhole) {
    const bool poppler = havePoppler();
    for (int n = 1; n <= 5; ++n) {
        const std::string scheme = std::string(DEMO_FOLDER) + "/" + std::to_string(n) + ".emp";
        SCOPED_TRACE(scheme);
        const std::string pdf = std::to_string(n) + ".pdf";
        ASSERT_EQ(runTool({scheme.c_str(), pdf.c_str()}).status, 0);
        PictureGeometry g{};
        std::string error;
        ASSERT_EQ(preparePicture(VGA, 2, true, g, error), 1) << error;
        expectRasterWhole(g);
        if (poppler)
            expectPdfWhole(pdf, n == 1 || n == 2 ? std::vector<std::string>{u8s(u8"ТН-2")}
                                                 : std::vector<std::string>{});
    }
    if (!poppler) GTEST_SKIP() << "poppler-utils are missing: the PDFs were not looked at";
}

TEST(SheetLayout, FitsCentresAndTurnsThePicture) {
    struct Case {
        const char* paper;
        double width, height;  // the picture
        bool landscape;
    };
    const Case cases[] = {
        {"A4", 1136, 736, true},
        {"A4", 400, 1200, false},
        {"A4", 300, 300, false},
        {"A3", 4080, 4080, false},
        {"a4-landscape", 400, 1200, true},
        {"A3-PORTRAIT", 2000, 300, false},
        {"A4", 20, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " " << c.width << " x " << c.height);
        Paper paper;
        ASSERT_EQ(parsePaper(c.paper, paper), 1);
        const SheetLayout l = layoutSheet(paper, c.width, c.height);
        EXPECT_EQ(l.width > l.height, c.landscape);
        const double w = c.width * l.scale, h = c.height * l.scale;
        EXPECT_NEAR(l.pictureLeft * 2 + w, l.width, 1e-6);  // centred across
        EXPECT_GE(l.pictureLeft, 28);                       // 10 mm margins
        EXPECT_GE(l.pictureTop, 28);
        EXPECT_LE(l.pictureTop + h, l.blockTop);  // above the title block
        EXPECT_GE(l.blockLeft, 28);
        EXPECT_NEAR(l.blockLeft + l.blockWidth, l.width - 28.35, 0.01);
        // It fills the room one way or the other.
        EXPECT_TRUE(std::abs(l.pictureLeft - 28.3465) < 0.01 ||
                    std::abs(l.pictureTop - 28.3465) < 0.01 ||
                    std::abs(l.pictureTop + h - (l.blockTop - 8.5)) < 0.01);
    }
    Paper paper;
    for (const char* bad : {"B5", "A4-", "A4-sideways", "A", "", "A44"})
        EXPECT_EQ(parsePaper(bad, paper), 0) << bad;
}

TEST_F(PrintExportTest, ASheetCarriesTheTitleBlock) {
    buildSubstation();
    saveSchemeAs("7.emp");
    setModified(folder / "7.emp", 2024, 3, 15);
    writeFile("stations.x", registerBytes({{3, "ПС 35/10 Озёрная"_cp}, {7, "ПС 35/6 Южная"_cp}}));
    writeFile(NETWORK_FILE, u8s(u8"Северных электросетей\n"));
    struct Case {
        std::vector<const char*> args;
        const char* output;
        std::string mediaBox;
    };
    const Case cases[] = {
        {{"7.emp", "a4.pdf", "--paper", "A4", "--frame", "none"},
         "a4.pdf",
         "/MediaBox [ 0 0 841.889764 595.275591 ]"},
        {{"7.emp", "a3.pdf", "--paper", "A3-portrait", "--palette", "print", "--frame", "none"},
         "a3.pdf",
         "/MediaBox [ 0 0 841.889764 1190.551181 ]"},
        {{"7.emp", "own.pdf"}, "own.pdf", "/MediaBox [ 0 0 852 552 ]"},  // no paper: as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const Outcome r = runTool(c.args);
        ASSERT_EQ(r.status, 0) << r.errors;
        const std::string pdf = readFile(c.output);
        EXPECT_NE(pdf.find(c.mediaBox), std::string::npos);
        if (!havePoppler()) continue;
        const std::string text = output(std::string("pdftotext -raw ") + c.output + " -");
        const bool sheet = c.args.size() > 2;
        for (const char* line :
             {u8s(u8"электроподстанций Северных электросетей"), u8s(u8"Подстанция 7 ПС 35/6 Южная"),
              u8s(u8"Схема 7.emp от 15.03.2024")})
            EXPECT_EQ(text.find(line) != std::string::npos, sheet) << line << "\n" << text;
        EXPECT_NE(text.find(u8s(u8"2 с.ш. 10 кВ")), std::string::npos);  // labels stay text
    }
    ASSERT_EQ(runTool({"7.emp", "a4.svg", "--paper", "A4", "--frame", "none"}).status, 0);
    const std::string svg = readFile("a4.svg");
    EXPECT_NE(svg.find("width=\"841.889764pt\" height=\"595.275591pt\""), std::string::npos);
    EXPECT_NE(svg.find(u8s(u8">Подстанция 7  ПС 35/6 Южная</text>")), std::string::npos);
    EXPECT_NE(svg.find(u8s(u8">2 с.ш. 10 кВ</text>")), std::string::npos);

    // Without a register the sheet still names the substation by its number.
    std::filesystem::remove(folder / "stations.x");
    ASSERT_EQ(runTool({"7.emp", "a4.svg", "--paper", "A4", "--frame", "none"}).status, 0);
    EXPECT_NE(readFile("a4.svg").find(u8s(u8">Подстанция 7</text>")), std::string::npos);
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils are missing: the PDFs' text was not looked at";
}

class AlbumTest : public ExportTest {
  protected:
    // A data folder "net": substations 3 and 4 have schemes, 5 has none, 1
    // is cut short and 2 is read-only (drawn, as the program shows it); the
    // register lists them in that order, which is not the order of their
    // numbers.
    void SetUp() override {
        ExportTest::SetUp();
        std::filesystem::create_directory(folder / "net");
        buildSubstation();
        saveSchemeAs("net/3.EMP");  // from DOS, in capitals
        clearScheme();
        addSchemeLine(LINE_KIND_BUS, 12, 2, 4, 20, 4);
        addSchemeLabel(0, 15, 3, 3, "Ввод 10 кВ"_cp);
        addSchemeCard(5, 4, {"ВМП-10"_cp, "630 А, \"б\""_cp});
        addSchemeElement(1, 0, 14, 5, 4);
        saveSchemeAs("net/4.emp");
        writeFile("net/1.emp", readFile("net/4.emp").substr(0, 30));
        writeFile("net/2.emp", readFile("net/4.emp"));
        chmod((folder / "net/2.emp").c_str(), 0444);
        writeFile("net/stations.x", registerBytes({{3, "ПС 110/10 Северная"_cp},
                                                   {5, "ТП-5 без схемы"_cp},
                                                   {1, "Испорченная"_cp},
                                                   {2, "Только чтение"_cp},
                                                   {4, "РП-4, \"Садовый\""_cp}}));
        writeFile("net/network.txt", u8s(u8"Северных электросетей"));
    }
};

TEST_F(AlbumTest, TheAlbumHoldsEverySchemeInRegisterOrder) {
    const Outcome r = runTool({"--album", "net", "album.pdf", "--frame", "none"});
    EXPECT_EQ(r.status, STATUS_LEFT_OUT);
    // Each scheme that cannot be read, one line each; the substation not
    // drawn yet is no failure, nor is a read-only scheme.
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    for (const char8_t* why : {u8"1  ", u8"— не файл схемы"})
        EXPECT_NE(r.errors.find(u8s(why)), std::string::npos) << u8s(why);
    EXPECT_EQ(r.errors.find("5  "), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("2  "), std::string::npos) << r.errors;

    const std::string pdf = readFile("album.pdf");
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    // Bookmarks: the list, then each substation drawn, by number and name.
    for (const char* title : {u8s(u8"Список подстанций"), u8s(u8"3  ПС 110/10 Северная"),
                              u8s(u8"2  Только чтение"), u8s(u8"4  РП-4, \"Садовый\"")})
        EXPECT_NE(pdf.find("/Title " + pdfHexTitle(title)), std::string::npos) << title;
    EXPECT_EQ(pdf.find("/Title " + pdfHexTitle(u8s(u8"5  ТП-5 без схемы"))), std::string::npos);
    EXPECT_NE(pdf.find("/Subtype /Link"), std::string::npos);  // the list's rows lead to the sheets
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are missing";

    EXPECT_NE(output("pdfinfo album.pdf").find("Pages:           4"), std::string::npos);
    const std::string list = output("pdftotext -layout -f 1 -l 1 album.pdf -");
    const std::string rows[] = {u8s(u8"3   ПС 110/10 Северная"), u8s(u8"5   ТП-5 без схемы"),
                                u8s(u8"1   Испорченная"), u8s(u8"2   Только чтение"),
                                u8s(u8"4   РП-4, \"Садовый\"")};
    size_t at = 0;
    for (const std::string& row : rows) {
        const size_t found = list.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << list;
        if (found != std::string::npos) at = found;
    }
    for (const char8_t* reason :
         {u8"ТП-5 без схемы       не нарисована\n", u8"не нарисована: файл повреждён"})
        EXPECT_NE(list.find(u8s(reason)), std::string::npos) << u8s(reason) << "\n" << list;
    EXPECT_EQ(list.find(u8s(u8"только для чтения")), std::string::npos) << list;
    EXPECT_NE(list.find(u8s(u8"Северных электросетей")), std::string::npos);  // the network

    const std::string second = output("pdftotext -raw -f 2 -l 2 album.pdf -");
    EXPECT_NE(second.find(u8s(u8"1 с.ш. 10 кВ")), std::string::npos);
    EXPECT_NE(second.find(u8s(u8"Подстанция 3 ПС 110/10 Северная")), std::string::npos);
    const std::string third = output("pdftotext -raw -f 3 -l 3 album.pdf -");
    EXPECT_NE(third.find(u8s(u8"Подстанция 2 Только чтение")), std::string::npos) << third;
    EXPECT_NE(third.find(u8s(u8"Ввод 10 кВ")), std::string::npos);
    const std::string fourth = output("pdftotext -raw -f 4 -l 4 album.pdf -");
    EXPECT_NE(fourth.find(u8s(u8"Ввод 10 кВ")), std::string::npos);
    EXPECT_NE(fourth.find(u8s(u8"Схема 4.emp от")), std::string::npos);
}

TEST_F(AlbumTest, TheCardsOfAFolderAreOneTable) {
    const Outcome r = runTool({"--album", "--cards", "net", "cards.csv"});
    EXPECT_EQ(r.status, STATUS_LEFT_OUT);
    const std::string csv = readFile("cards.csv");
    const std::string header = u8s(u8"№,Подстанция,Столбец,Строка,Тип,Элемент,Текст 1,");
    EXPECT_EQ(csv.substr(0, header.size()), header);
    // The cards of 3, of the read-only 2, then of 4, each row behind the
    // substation's number and name; the name with a comma and quotes is
    // quoted.
    const std::string first = u8s(u8"\r\n3,ПС 110/10 Северная,5,10,");
    const std::string readOnly = u8s(u8"\r\n2,Только чтение,5,4,1,");
    const std::string second = std::string(u8s(u8"\r\n4,\"РП-4, \"\"Садовый\"\"\",5,4,1,")) +
                               elementName(1) + u8s(u8",ВМП-10,\"630 А, \"\"б\"\"\",");
    EXPECT_NE(csv.find(first), std::string::npos) << csv;
    EXPECT_LT(csv.find(first), csv.find(readOnly)) << csv;
    EXPECT_LT(csv.find(readOnly), csv.find(second)) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
}

TEST_F(AlbumTest, AWholeFolderIsDrawnAndABadOneRefused) {
    writeFile("net/stations.x", registerBytes({{4, "РП-4"_cp}, {3, "ПС-3"_cp}}));
    Outcome r = runTool({"--album", "net", "album.pdf", "--paper", "A3-landscape", "--no-labels"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const std::string pdf = readFile("album.pdf");
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 1190.551181 841.889764 ]"), std::string::npos);

    struct Case {
        std::vector<const char*> args;
        int status;
        const char8_t* message;
    };
    const Case cases[] = {
        {{"--album", "nowhere", "a.pdf"}, 1, u8"Папки «nowhere» нет (или не подключён диск"},
        {{"--album", "net/stations.x", "a.pdf"}, 1, u8"«net/stations.x» — это файл, а не папка"},
        {{"--album", ".", "a.pdf"}, 1, u8"в папке . нет списка подстанций stations.x"},
        {{"--album", "net", "a.svg"}, 2, u8"альбом — это PDF"},
        {{"--album", "net", "a.pdf", "--paper", "letter"}, 2, u8"--paper: нужен лист A4 или A3"},
        {{"--album", "--cards", "net", "a.pdf"}, 2, u8"на .csv или .xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8s(c.message));
        r = runTool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.errors.find(u8s(c.message)), std::string::npos) << r.errors;
        EXPECT_FALSE(fileExists("a.pdf"));
    }
    writeFile("net/stations.x", std::string("\x65\x00", 2));  // 101 substations
    r = runTool({"--album", "net", "a.pdf"});
    EXPECT_EQ(r.status, 1);
    const std::string notRegister = u8s(u8"— не список подстанций");
    EXPECT_NE(r.errors.find(notRegister), std::string::npos) << r.errors;
}

// Enough sheets to be drawn by several processes: they come back in order,
// each with its bookmark and its row's link.
TEST_F(AlbumTest, ALargeAlbumComesTogetherInOrder) {
    std::vector<RegisterRow> rows;
    for (int16_t n = 20; n >= 6; --n) {
        writeFile("net/" + std::to_string(n) + ".emp", readFile(n % 2 ? "net/3.EMP" : "net/4.emp"));
        rows.push_back({n, "ПС-"_cp + std::to_string(n)});
    }
    writeFile("net/stations.x", registerBytes(rows));
    const Outcome r = runTool({"--album", "net", "big.pdf"});
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string pdf = readFile("big.pdf");
    for (const auto& row : rows)
        EXPECT_NE(pdf.find("/Title " + pdfHexTitle(std::to_string(row.id) + "  " +
                                                   shownTextUtf8Name(row.name))),
                  std::string::npos)
            << row.id;
    size_t links = 0;
    for (size_t at = pdf.find("/Subtype /Link"); at != std::string::npos;
         at = pdf.find("/Subtype /Link", at + 1))
        ++links;
    EXPECT_EQ(links, rows.size());
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are missing";
    EXPECT_NE(output("pdfinfo big.pdf").find("Pages:           16"), std::string::npos);
    for (int page = 2; page <= 16; ++page) {
        const int n = 22 - page;  // the register runs from 20 down to 6
        const std::string text = output("pdftotext -raw -f " + std::to_string(page) + " -l " +
                                        std::to_string(page) + " big.pdf -");
        // The main inscription names the substation and numbers the sheets
        // through the album.
        for (const std::string& name : {u8s(u8"Подстанция ") + std::to_string(n),
                                        shownTextUtf8Name("ПС-"_cp + std::to_string(n)) + "\n"})
            EXPECT_NE(text.find(name), std::string::npos) << "page " << page << "\n" << text;
        EXPECT_NE(text.find(u8s(u8"Лист ") + std::to_string(page) + u8s(u8" Листов 16")),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(n % 2 ? u8s(u8"1 с.ш. 10 кВ") : u8s(u8"Ввод 10 кВ")), std::string::npos)
            << page;
    }
}

// No output is ever a data file, and a read-only output is left alone, as
// the program leaves a read-only file alone (also when run as root).
TEST_F(PrintExportTest, DataFilesAndReadOnlyOutputsAreNeverWritten) {
    buildSubstation();
    saveSchemeAs("1.emp");
    saveSchemeAs("2.emp");
    writeFile("STATIONS.X", registerBytes({{1, "ПС-1"_cp}}));
    writeFile("old.png", "old picture");
    writeFile("old.csv", "old table");
    chmod((folder / "old.png").c_str(), 0444);
    chmod((folder / "old.csv").c_str(), 0444);
    struct Case {
        std::vector<const char*> args;
        int status;
        const char8_t* message;
    };
    const Case cases[] = {
        {{"--cards", "1.emp", "2.emp"}, 1, u8"2.emp — имя файла данных"},
        {{"--cards", "1.emp", "stations.x"}, 1, u8"stations.x — имя файла данных"},
        {{"--cards", "1.emp", "INSTRUCT.MNU"}, 1, u8"— имя файла данных"},
        {{"--cards", "1.emp", "cards.txt"}, 2, u8"должно кончаться на .csv или .xlsx: cards.txt"},
        {{"--cards", "1.emp", "cards"}, 2, u8"на .csv или .xlsx"},
        {{"1.emp", "3.EMP"}, 2, u8"должно кончаться на .png, .svg или .pdf: 3.EMP"},
        {{"1.emp", "old.png"}, 1, u8"old.png только для чтения; он не заменяется"},
        {{"--cards", "1.emp", "old.csv"}, 1, u8"old.csv только для чтения"},
        {{"1.emp", "a.png", "--paper", "A4"}, 2, u8"--paper — для векторных рисунков"},
        {{"1.emp", "a.pdf", "--paper", "B5"}, 2, u8"--paper: нужен лист A4 или A3"},
        {{"--cards", "1.emp", "a.csv", "--paper", "A4"}, 2, u8"к ней не относятся"},
    };
    const std::string scheme = readFile("2.emp");
    for (const Case& c : cases) {
        SCOPED_TRACE(u8s(c.message));
        const Outcome r = runTool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.errors.find(u8s(c.message)), std::string::npos) << r.errors;
    }
    EXPECT_EQ(readFile("2.emp"), scheme);
    EXPECT_EQ(readFile("STATIONS.X"), registerBytes({{1, "ПС-1"_cp}}));
    EXPECT_EQ(readFile("old.png"), "old picture");
    EXPECT_EQ(readFile("old.csv"), "old table");
    for (const char* name :
         {"3.EMP", "cards.txt", "cards", "a.png", "a.pdf", "a.csv", "INSTRUCT.MNU"})
        EXPECT_FALSE(fileExists(name)) << name;
}

// Framed paper sheets: the frame and the main inscription, the people named
// in network.txt, and what a document system reads of the PDF.
#include <cairo.h>
#include <sys/time.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "export/drawing_names.h"
#include "export/export_command.h"
#include "export/export_fixture.h"
#include "export/export_run.h"
#include "export/sheet.h"
#include "export/vector_export.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "shell/network_name.h"
#include "shell/station_table.h"

namespace {

bool havePoppler() {
    return std::system(
               "command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null "
               "2>&1") == 0;
}

std::string registerOf(int16_t id, const std::string& cp866Name) {
    StationTable table{};
    table.count = 1;
    table.rows[0].id = id;
    std::strncpy(table.rows[0].name, cp866Name.c_str(), STATION_NAME_SIZE - 1);
    uint8_t image[STATION_FILE_SIZE];
    encodeStationTable(table, image);
    return std::string(reinterpret_cast<const char*>(image), sizeof image);
}

void setNoon(const std::filesystem::path& path, int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    const time_t when = timegm(&t);
    const timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

// A framed A4 sheet's layout and a surface to measure its texts on.
struct FramedA4 {
    FramedA4() {
        parsePaper("A4", paper);
        l = layoutSheet(paper, 800, 600, true);
    }
    ~FramedA4() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        releaseFontCaches();  // as every export does when it is done with text
    }
    Paper paper;
    SheetLayout l{};
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr);
    cairo_t* cr = cairo_create(surface);
};

double advanceOf(cairo_t* cr, const SheetText& t) {
    cairo_select_font_face(cr, t.font ? t.font : SHEET_FONT,
                           t.oblique ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, t.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.text.c_str(), &e);
    return std::max(e.x_advance, e.x_bearing + e.width) * t.narrowing;
}

}  // namespace

// The frame keeps its binding margin on the left and 5 mm elsewhere; the
// inscription is 185 x 55 mm in its lower right corner; the picture stays
// inside the frame and above the inscription, whichever way it is turned.
TEST(FramedSheetLayout, ThePictureStaysInsideTheFrameAboveTheInscription) {
    struct Case {
        const char* paper;
        double width, height;
    };
    const Case cases[] = {{"A4", 1136, 736},          {"A4", 400, 1200},
                          {"A4-portrait", 3000, 200}, {"A3-landscape", 200, 3000},
                          {"A3", 4080, 4080},         {"A4", 20, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " " << c.width << " x " << c.height);
        Paper paper;
        ASSERT_EQ(parsePaper(c.paper, paper), 1);
        const SheetLayout l = layoutSheet(paper, c.width, c.height, true);
        ASSERT_TRUE(l.framed);
        EXPECT_NEAR(l.frameLeft, 20 * POINTS_PER_MM, 1e-9);
        EXPECT_NEAR(l.frameTop, 5 * POINTS_PER_MM, 1e-9);
        EXPECT_NEAR(l.width - l.frameRight, 5 * POINTS_PER_MM, 1e-9);
        EXPECT_NEAR(l.height - l.frameBottom, 5 * POINTS_PER_MM, 1e-9);
        EXPECT_NEAR(l.blockWidth, 185 * POINTS_PER_MM, 1e-9);
        EXPECT_NEAR(l.blockHeight, 55 * POINTS_PER_MM, 1e-9);
        EXPECT_NEAR(l.blockLeft + l.blockWidth, l.frameRight, 1e-9);
        EXPECT_NEAR(l.blockTop + l.blockHeight, l.frameBottom, 1e-9);
        const double w = c.width * l.scale, h = c.height * l.scale;
        EXPECT_GT(l.pictureLeft, l.frameLeft);
        EXPECT_GT(l.pictureTop, l.frameTop);
        EXPECT_LT(l.pictureLeft + w, l.frameRight + 1e-9);
        EXPECT_LT(l.pictureTop + h, l.blockTop);  // never under the inscription
        // It fills the room one way or the other.
        EXPECT_TRUE(std::abs(w - (l.areaRight - l.areaLeft)) < 1e-6 ||
                    std::abs(h - (l.areaBottom - l.areaTop)) < 1e-6);
    }
}

// Names longer than their cells are cut to the cell, and no text of the
// inscription leaves it or crosses a column line.
TEST(FramedSheetLayout, LongNamesAreCutToTheirCells) {
    const FramedA4 sheet;
    const SheetLayout& l = sheet.l;
    cairo_t* cr = sheet.cr;
    TitleBlock block;
    const std::string longName = u8s(u8"Константинопольская-Задунайская Анастасия Вениаминовна");
    for (std::string& person : block.people) person = longName;
    block.documentName =
        u8s(u8"Подстанция 120  ПС 110/35/10 кВ Новоуральская-Сортировочная тяговая № 2");
    block.organisation = u8s(u8"Северо-Западных электрических сетей Тарвенского края");
    block.designation = u8s(u8"Схема 120.emp от 15.03.2024");
    block.date = "15.03.24";
    block.sheet = 123;
    block.sheets = 456;
    const std::vector<SheetText> texts = inscriptionTexts(cr, l, block);
    const double right = l.blockLeft + l.blockWidth;
    int people = 0;
    for (const SheetText& t : texts) {
        SCOPED_TRACE(t.text);
        const double end = t.x + advanceOf(cr, t);
        EXPECT_GE(t.x, l.blockLeft);
        EXPECT_LE(end, right);
        EXPECT_GT(t.y, l.blockTop);
        EXPECT_LT(t.y, l.blockTop + l.blockHeight);
        if (longName.rfind(t.text, 0) == 0) {
            // The surname column runs from 17 to 40 mm.
            EXPECT_GE(t.x, l.blockLeft + 17 * POINTS_PER_MM);
            EXPECT_LE(end, l.blockLeft + 40 * POINTS_PER_MM);
            EXPECT_LT(t.text.size(), longName.size());
            EXPECT_GT(t.text.size(), 4u);
            ++people;
        }
    }
    EXPECT_EQ(people, 5);  // Разраб., Пров., Т. контр., Н. контр., Утв.
}

// The signature rows' names are set in one size, that of the longest; no
// text of the inscription is smaller than the lettering's least type (1.8 mm
// capitals); and the date stands only beside a developer's name.
TEST(FramedSheetLayout, SignatureColumnsKeepOneSizeAndTheDateItsSigner) {
    const FramedA4 sheet;
    const SheetLayout& l = sheet.l;
    cairo_t* cr = sheet.cr;
    const double leastSize = 1.8 * POINTS_PER_MM / 0.73;  // capitals 0.73 of the size high
    const std::string longName = u8s(u8"Константинопольская-Задунайская А. В.");
    struct Case {
        const char* what;
        std::vector<std::string> people;  // by SignatureRole
        bool dated;
    } cases[] = {
        {"names of every length",
         {u8s(u8"Иванов"), u8s(u8"Кузнецова-Петрова А. А."), "", longName, u8s(u8"Ли")},
         true},
        {"no developer", {"", u8s(u8"Петров П. П."), "", "", u8s(u8"Смирнов В. В.")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TitleBlock block;
        for (int role = 0; role < SIGNATURE_ROLES; ++role) block.people[role] = c.people[role];
        block.date = "15.03.24";
        block.documentName = u8s(u8"Подстанция 7  ПС 35/6 Южная");
        block.organisation = u8s(u8"Северные электросети");
        block.designation = u8s(u8"Схема 7.emp от 15.03.2024");
        std::set<double> nameSizes;
        bool dated = false;
        for (const SheetText& t : inscriptionTexts(cr, l, block)) {
            SCOPED_TRACE(t.text);
            EXPECT_GE(t.size, leastSize - 1e-9);
            const bool nameColumn = t.x >= l.blockLeft + 17 * POINTS_PER_MM &&
                                    t.x < l.blockLeft + 40 * POINTS_PER_MM &&
                                    t.y > l.blockTop + 25 * POINTS_PER_MM;
            if (nameColumn) nameSizes.insert(t.size);
            if (t.text == block.date) {
                dated = true;
                EXPECT_LE(t.x + advanceOf(cr, t), l.blockLeft + 65 * POINTS_PER_MM);
            }
        }
        EXPECT_EQ(nameSizes.size(), 1u);
        EXPECT_EQ(dated, c.dated);
    }
}

// network.txt: the first line names the network, as in the program; the
// further lines name the people by their keys, spelt in any of the usual
// ways, in UTF-8 or in code page 866.
TEST(DrawingNames, NetworkTxtNamesThePeople) {
    struct Case {
        const char* what;
        std::string file;
        const char* variable;
        const char8_t* network;
        const char8_t* people[SIGNATURE_ROLES];
    };
    const std::string south = u8s(u8"Южных");
    const Case cases[] = {
        {"UTF-8 with every key",
         u8s(u8"Северных электросетей\nРазраб.: Иванов И. И.\nПров.: Петров\n"
             u8"Т. контр.: Сидоров\nН. контр.: Кузнецова\nУтв.: Смирнов В. В.\n"),
         nullptr,
         u8"Северных электросетей",
         {u8"Иванов И. И.", u8"Петров", u8"Сидоров", u8"Кузнецова", u8"Смирнов В. В."}},
        {"other spellings, CRLF, a byte-order mark, unknown keys and stray lines",
         u8s(u8"\uFEFFСеверных\r\nразраб:Иванов\r\nПРОВ. :  Петров  \r\nН.контр.: Кузнецова\r\n"
             u8"Гл. инж.: Никто\r\nпросто строка\r\nутв:\r\n"),
         nullptr,
         u8"Северных",
         {u8"Иванов", u8"Петров", u8"", u8"Кузнецова", u8""}},
        {"code page 866 from DOS",
         "\x91\xa5\xa2\xa5\xe0\n\x90\xa0\xa7\xe0\xa0\xa1.: \x88\xa2\xa0\xad\xae\xa2\n",
         nullptr,
         u8"Север",
         {u8"Иванов", u8"", u8"", u8"", u8""}},
        {"the setting names the network, the file the people",
         u8s(u8"Северных\nУтв.: Смирнов\n"),
         south.c_str(),
         u8"Южных",
         {u8"", u8"", u8"", u8"", u8"Смирнов"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawingNames names = drawingNamesOf(c.variable, &c.file);
        EXPECT_EQ(names.network, u8s(c.network));
        for (int role = 0; role < SIGNATURE_ROLES; ++role)
            EXPECT_EQ(names.people[role], u8s(c.people[role])) << signatureLabel(role);
    }
    const DrawingNames none = drawingNamesOf(nullptr, nullptr);
    EXPECT_EQ(none.network, cp866ToUtf8(chooseNetworkName(nullptr, nullptr)));
    for (const std::string& person : none.people) EXPECT_EQ(person, "");
}

// The organisation's box takes the nominative: the folder's Организация
// line, the built-in network's own, or nothing (never the title's genitive).
TEST(DrawingNames, TheOrganisationIsInTheNominative) {
    struct Case {
        const char* what;
        const char8_t* file;  // nullptr: no network.txt
        const char8_t* organisation;
    } cases[] = {
        {"no file", nullptr, u8"Тарвенская ПЭС"},
        {"the network's name only", u8"Северных электросетей\n", u8""},
        {"the built-in name written out", u8"Тарвенской ПЭС\n", u8"Тарвенская ПЭС"},
        {"the folder's own", u8"Северных электросетей\nорганизация :  Северные электросети \n",
         u8"Северные электросети"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.file ? u8s(c.file) : "";
        EXPECT_EQ(drawingNamesOf(nullptr, c.file ? &file : nullptr).organisation,
                  u8s(c.organisation));
    }
}

// A scheme's date is the local time of its last change, with the zone's
// offset as it was on that day: whole hours, half and quarter hours, west and
// east of Greenwich, summer time, and a zone where noon in Greenwich is
// already the next day.
TEST_F(ExportTest, ASchemesDateIsItsLocalTimeWithTheZonesOffset) {
    struct Case {
        const char* zone;  // POSIX TZ: the offset is west of Greenwich
        const char* date;
        const char* iso;
        const char* pdf;
    };
    const Case cases[] = {
        {"UTC0", "15.03.2024", "2024-03-15T12:00:00+00:00", "D:20240315120000+00'00'"},
        {"MSK-3", "15.03.2024", "2024-03-15T15:00:00+03:00", "D:20240315150000+03'00'"},
        {"NST3:30", "15.03.2024", "2024-03-15T08:30:00-03:30", "D:20240315083000-03'30'"},
        {"NPT-5:45", "15.03.2024", "2024-03-15T17:45:00+05:45", "D:20240315174500+05'45'"},
        {"EST5EDT,M3.2.0,M11.1.0", "15.03.2024", "2024-03-15T08:00:00-04:00",
         "D:20240315080000-04'00'"},
        {"LINT-14", "16.03.2024", "2024-03-16T02:00:00+14:00", "D:20240316020000+14'00'"},
    };
    writeFile("7.emp", "");
    setNoon(folder / "7.emp", 2024, 3, 15);
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(fileDate("7.emp"), c.date);
        const std::string iso = fileDateIso("7.emp");
        EXPECT_EQ(iso, c.iso);
        EXPECT_EQ(pdfDate(iso), c.pdf);
    }
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(fileDateIso("missing.emp"), "");
}

class FramedSheetTest : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        buildSubstation();
        saveSchemeAs("7.emp");
        setNoon(folder / "7.emp", 2024, 3, 15);
        writeFile("stations.x", registerOf(7, "ПС 35/6 Южная"_cp));
        writeFile(NETWORK_FILE, u8s(u8"Северных электросетей\nРазраб.: Иванов И. И.\n"
                                    u8"Утв.: Смирнов В. В.\nОрганизация: Северные электросети\n"));
    }
};

// A paper sheet is framed unless --frame none; its inscription names the
// substation, the network, the people, the sheet and the scheme's date; the
// PDF tells a document system its title, subject, creator and date.
TEST_F(FramedSheetTest, ASheetCarriesTheMainInscription) {
    ASSERT_EQ(runTool({"7.emp", "framed.pdf", "--paper", "A4"}).status, 0);
    ASSERT_EQ(runTool({"7.emp", "framed.svg", "--paper", "A4"}).status, 0);
    ASSERT_EQ(runTool({"7.emp", "own.pdf"}).status, 0);
    const std::string svg = readFile("framed.svg");
    for (const char8_t* text :
         {u8">Разраб.</text>", u8">Иванов И. И.</text>", u8">Смирнов В. В.</text>",
          u8">Лист 1</text>", u8">Листов 1</text>", u8">15.03.24</text>"})
        EXPECT_NE(svg.find(u8s(text)), std::string::npos) << u8s(text);
    EXPECT_NE(svg.find(std::string("font-family=\"") + DRAWING_FONT + "\""), std::string::npos);
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are missing: the PDFs were not read";
    const std::string text = output("pdftotext -raw framed.pdf -");
    for (const char8_t* line :
         {u8"Изм. Лист № докум. Подп. Дата", u8"Разраб. Иванов И. И. 15.03.24", u8"Пров.\n",
          u8"Т. контр.\n", u8"Н. контр.\n", u8"Утв. Смирнов В. В.", u8"Схема 7.emp от 15.03.2024",
          u8"Подстанция 7\nПС 35/6 Южная", u8"Лит. Масса Масштаб", u8"Лист 1 Листов 1",
          u8"Лист 1 Листов 1\nСеверные\nэлектросети", u8"2 с.ш. 10 кВ"})
        EXPECT_NE(text.find(u8s(line)), std::string::npos) << u8s(line) << "\n" << text;
    const std::string info = output("pdfinfo -isodates framed.pdf");
    for (const std::string& field :
         {std::string(u8s(u8"Title:           Подстанция 7 ПС 35/6 Южная\n")),
          std::string(u8s(u8"Subject:         Схема электроподстанции, Северных электросетей")),
          std::string(u8s(u8"Author:          Иванов И. И.\n")),
          std::string("Creator:         substations-export ") + SUBSTATIONS_VERSION,
          std::string("CreationDate:    2024-03-15")})
        EXPECT_NE(info.find(field), std::string::npos) << field << "\n" << info;
    EXPECT_NE(
        output("pdfinfo own.pdf").find(u8s(u8"Title:           Подстанция 7 ПС 35/6 Южная\n")),
        std::string::npos);

    // The plain sheet of --frame none has no inscription.
    ASSERT_EQ(runTool({"7.emp", "plain.pdf", "--paper", "A4", "--frame", "none"}).status, 0);
    const std::string plain = output("pdftotext -raw plain.pdf -");
    EXPECT_EQ(plain.find(u8s(u8"Разраб.")), std::string::npos);
    EXPECT_NE(plain.find(u8s(u8"Схема 7.emp от 15.03.2024")), std::string::npos);
}

// Paper prints on paper colours unless the screen's are asked for.
TEST_F(FramedSheetTest, PaperPrintsInThePrintPalette) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "poppler-utils are missing: the sheets were not rendered";
    // The share of dark pixels of the sheet, rendered small.
    auto darkShare = [&](std::vector<const char*> args) {
        EXPECT_EQ(runTool(args).status, 0);
        output("pdftoppm -r 20 -gray sheet.pdf sheet");
        const std::string pgm = readFile(
            std::filesystem::exists(folder / "sheet-1.pgm") ? "sheet-1.pgm" : "sheet-01.pgm");
        size_t dark = 0, at = 0;
        for (int fields = 0; fields < 4; ++at)
            if (pgm[at] == '\n' || pgm[at] == ' ') ++fields;
        for (size_t i = at; i < pgm.size(); ++i) dark += uint8_t(pgm[i]) < 64;
        return double(dark) / double(pgm.size() - at);
    };
    EXPECT_LT(darkShare({"7.emp", "sheet.pdf", "--paper", "A4"}), 0.2);
    EXPECT_GT(darkShare({"7.emp", "sheet.pdf", "--paper", "A4", "--palette", "screen"}), 0.3);
}

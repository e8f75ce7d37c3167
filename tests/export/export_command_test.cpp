#include "export/export_command.h"

#include <sys/stat.h>

#include <filesystem>

#include "export/export_fixture.h"
#include "export/export_run.h"
#include "support/folder_listing.h"

namespace {

size_t lineCount(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

class ExportCommandTest : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        addSchemeLine(LINE_KIND_BUS, 12, 1, 1, 254, 254);
        saveSchemeAs("far.emp");
        buildSubstation();
        saveSchemeAs("7.emp");
        std::filesystem::create_directory(folder / "dir.emp");
        writeFile("cut.emp", saveBytes().substr(0, 40));
        writeFile("negative.emp", std::string("\xff\xff\0\0\0\0\0\0", 8));
        writeFile("empty.emp", "");
    }
    std::string saveBytes() { return readFile("7.emp"); }
};

// Every bad input or command line ends with a message, a non-zero status
// and no output file, and leaves nothing else behind.
TEST_F(ExportCommandTest, BadInputWritesNoOutput) {
    struct Case {
        std::vector<const char*> args;
        int status;
        const char8_t* message;
    };
    const Case cases[] = {
        {{"missing.emp", "out.png"}, 1, u8"не читается missing.emp: нет такого файла или папки"},
        {{"dir.emp", "out.svg"}, 1, u8"не читается dir.emp: это папка"},
        {{"cut.emp", "out.pdf"}, 1, u8"cut.emp — не файл схемы"},
        {{"negative.emp", "out.png"}, 1, u8"negative.emp — не файл схемы"},
        {{"empty.emp", "out.png"}, 1, u8"empty.emp — не файл схемы"},
        {{"--cards", "cut.emp", "out.csv"}, 1, u8"cut.emp — не файл схемы"},
        {{"7.emp", "no/such/folder/out.png"}, 1, u8"не записывается no/such/folder/out.png"},
        {{"far.emp", "out.png", "--scale", "20"}, 1, u8"рисунок вышел бы 40800 x 40800 точек"},
        {{"--cards", "7.emp", "./7.emp"}, 1, u8"./7.emp — это сам файл схемы"},
        {{"7.emp", "out.bmp"}, 2, u8"должно кончаться на .png, .svg или .pdf"},
        {{"7.emp", "out.png", "--scale", "21"}, 2, u8"--scale: нужно целое число от 1 до 20"},
        {{"7.emp", "out.png", "--scale"}, 2, u8"--scale: нужно"},
        {{"7.emp", "out.png", "--palette", "paper"}, 2, u8"--palette: нужно screen или print"},
        {{"7.emp", "out.png", "--adapter", "cga"}, 2, u8"--adapter: нужно vga или ega"},
        {{"--cards", "7.emp", "out.csv", "--no-labels"}, 2, u8"к ней не относятся"},
        {{"7.emp"}, 2, u8"нужен выходной файл"},
        {{"7.emp", "out.png", "extra"}, 2, u8"лишнее имя файла: extra"},
        {{"7.emp", "out.png", "--colour"}, 2, u8"неизвестный параметр --colour"},
        {{"7.emp", "out.pdf", "--frame", "none"}, 2, u8"--frame — для листа бумаги"},
        {{"7.emp", "out.pdf", "--paper", "A4", "--frame", "iso"}, 2, u8"--frame: нужно gost"},
        {{"7.emp", "out.pdf", "--csv-excel"}, 2, u8"--csv-excel относится только к --cards"},
        {{"--cards", "7.emp", "out.xlsx", "--csv-excel"},
         2,
         u8"должно кончаться на .csv: out.xlsx"},
        {{"--cards", "7.emp", "out.xls"}, 2, u8"на .csv или .xlsx: out.xls"},
    };
    const std::vector<std::string> before = folderNames(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(u8s(c.message));
        const Outcome r = runTool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.errors.rfind("substations-export: ", 0), 0u) << r.errors;
        EXPECT_NE(r.errors.find(u8s(c.message)), std::string::npos) << r.errors;
        if (c.status == 1) {
            EXPECT_EQ(lineCount(r.errors), 1u) << r.errors;
        }
        EXPECT_EQ(folderNames(folder), before);
    }
}

TEST_F(ExportCommandTest, EveryFormatIsWritten) {
    struct Case {
        std::vector<const char*> args;
        const char* output;
        std::string magic;
    };
    const Case cases[] = {
        {{"7.emp", "a.png"}, "a.png", "\x89PNG"},
        {{"--palette", "print", "--adapter", "ega", "--scale", "5", "7.emp", "a.PNG"},
         "a.PNG",
         "\x89PNG"},
        {{"7.emp", "a.svg", "--no-labels"}, "a.svg", "<?xml"},
        {{"7.emp", "a.pdf"}, "a.pdf", "%PDF-"},
        {{"--cards", "7.emp", "a.csv"}, "a.csv", u8s(u8"Столбец,Строка,Тип,Элемент,")},
        {{"--cards", "7.emp", "a.xlsx"}, "a.xlsx", "PK\x03\x04"},
        {{"--cards", "--csv-excel", "7.emp", "a2.csv"}, "a2.csv", u8s(u8"\uFEFFСтолбец;")},
        {{"far.emp", "far.svg", "--scale", "20"},
         "far.svg",
         "<?xml"},  // vectors have no size bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const Outcome r = runTool(c.args);
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.errors, "");
        EXPECT_EQ(readFile(c.output).substr(0, c.magic.size()), c.magic);
    }
}

TEST_F(ExportCommandTest, AnExistingOutputIsReplacedWholeOrNotAtAll) {
    writeFile("out.svg", "old picture");
    ASSERT_EQ(chmod((folder / "out.svg").c_str(), 0640), 0);
    const std::vector<std::string> before = folderNames(folder);

    EXPECT_EQ(runTool({"cut.emp", "out.svg"}).status, 1);
    EXPECT_EQ(readFile("out.svg"), "old picture");

    EXPECT_EQ(runTool({"7.emp", "out.svg"}).status, 0);
    EXPECT_EQ(readFile("out.svg").substr(0, 5), "<?xml");
    struct stat st {};
    ASSERT_EQ(stat((folder / "out.svg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folderNames(folder), before);  // no temporary file stays behind
}

TEST_F(ExportCommandTest, AReadOnlySchemeCanBeExported) {
    ASSERT_EQ(chmod((folder / "7.emp").c_str(), 0444), 0);
    EXPECT_EQ(runTool({"--cards", "7.emp", "cards.csv"}).status, 0);
    EXPECT_TRUE(fileExists("cards.csv"));
}

// The installed program: its status and its one line of complaint.
TEST_F(ExportCommandTest, TheProgramReportsOnStandardError) {
    const std::string tool = EXPORT_TOOL;
    EXPECT_EQ(std::system((tool + " 7.emp ok.png 2>err.txt").c_str()), 0);
    EXPECT_EQ(readFile("ok.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(readFile("err.txt"), "");
    EXPECT_NE(std::system((tool + " missing.emp out.png 2>err.txt").c_str()), 0);
    EXPECT_EQ(readFile("err.txt"),
              u8s(u8"substations-export: не читается missing.emp: нет такого файла или папки\n"));
    EXPECT_FALSE(fileExists("out.png"));
    // The help, in the users' language, on standard output.
    EXPECT_EQ(std::system((tool + " --help >help.txt 2>err.txt").c_str()), 0);
    EXPECT_EQ(readFile("err.txt"), "");
    const std::string help = readFile("help.txt");
    for (const char8_t* text : {u8"Использование: substations-export СХЕМА.emp", u8"--frame",
                                u8"--csv-excel", u8"ВЫХОД.xlsx", u8"эта справка", u8"--version"})
        EXPECT_NE(help.find(u8s(text)), std::string::npos) << u8s(text);
    EXPECT_EQ(std::system((tool + " --version >version.txt 2>err.txt").c_str()), 0);
    EXPECT_EQ(readFile("version.txt"), "substations-export " SUBSTATIONS_VERSION "\n");
    EXPECT_EQ(readFile("err.txt"), "");
}

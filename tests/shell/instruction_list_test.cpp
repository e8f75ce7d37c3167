#include "shell/instruction_list.h"

#include <sys/stat.h>

#include <fstream>

#include "platform/cp866_literal.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/test_support.h"

namespace {

struct Entry {
    std::string fileName, title;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> parse(const std::string& contents) {
    InstructionList list{};
    parseInstructionList(contents, list);
    std::vector<Entry> entries;
    for (int i = 0; i < list.count; ++i)
        entries.push_back({list.rows[i].fileName, list.rows[i].title});
    return entries;
}

void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{" << e.fileName << ", " << e.title << "}";
}

}  // namespace

TEST(InstructionListReading, FollowsThePatternOfTheListFile) {
    const std::string title31 = "Порядок вывода в ремонт трансфs"_cp;  // 30 characters, then "s"
    struct Case {
        const char* name;
        std::string contents;
        std::vector<Entry> entries;
    } cases[] = {
        {"DOS line ends never reach a field",
         "ins1.txt   Переключения\r\nins2.txt Заземление\r\n"_cp,
         {{"ins1.txt", "Переключения"_cp}, {"ins2.txt", "Заземление"_cp}}},
        {"Unix line ends",
         "a.txt Первая\nb.txt Вторая\n"_cp,
         {{"a.txt", "Первая"_cp}, {"b.txt", "Вторая"_cp}}},
        {"a long title keeps 30, the rest starts the next entry",
         "a.txt 123456789012345678901234567890rest of line\n",
         {{"a.txt", "123456789012345678901234567890"}, {"rest", "of line"}}},
        {"the pattern's final s is consumed after a cut title",
         "a.txt " + title31 + "x.txt next\n",
         {{"a.txt", title31.substr(0, 30)}, {"x.txt", "next"}}},
        {"a line with only a file name takes the next line as title",
         "a.txt\nЗаголовок\n"_cp,
         {{"a.txt", "Заголовок"_cp}}},
        {"a long file name keeps 12, the rest begins the title",
         "abcdefghijklmnop title\n",
         {{"abcdefghijkl", "mnop title"}}},
        {"empty lines and leading blanks are skipped",
         "\r\n\r\n   a.txt  T\r\n\r\n\tb.txt U",
         {{"a.txt", "T"}, {"b.txt", "U"}}},
        {"an empty file", "", {}},
        {"a name without a title ends the list", "a.txt T\nlonely", {{"a.txt", "T"}}},
        {"Ctrl-Z ends a DOS text file",
         "a.txt T\r\n\x1A"
         "b.txt U\r\n",
         {{"a.txt", "T"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.contents), c.entries) << c.name;
}

TEST(InstructionListReading, KeepsTheFirstHundred) {
    std::string contents;
    for (int i = 0; i < 130; ++i) contents += "f" + std::to_string(i) + " title\r\n";
    const auto entries = parse(contents);
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries[99].fileName, "f99");
}

class Viewer : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        stationTable = StationTable{};
        // A viewer that writes down how many arguments it got, and each one.
        writeFile("readme.com", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > viewer.log\n");
        chmod((folder / "readme.com").c_str(), 0755);
    }
};

TEST_F(Viewer, GetsTheFileNameAsExactlyOneArgument) {
    const std::string names[] = {"ins1.txt",  "a b.txt",    "it's\"q\".t",
                                 "x;touch y", "$(touch z)", "-rf"};
    for (const std::string& name : names) {
        writeFile("instruct.mnu", name.find(' ') == std::string::npos ? name + " Title\r\n" : "");
        std::remove((folder / "viewer.log").c_str());
        if (name.find(' ') != std::string::npos) {
            showInstruction(name.c_str());
        } else {
            keys("<Tab><Enter><Esc>");
            runProgram();
        }
        const std::string expected = name[0] == '-' ? "./" + name : name;
        EXPECT_EQ(readFile("viewer.log"), "1\n" + expected + "\n") << name;
    }
    EXPECT_FALSE(fileExists("y"));
    EXPECT_FALSE(fileExists("z"));
}

TEST_F(Viewer, IsFoundInAnyCaseAndGetsTheFileUnderItsOwnName) {
    std::filesystem::rename(folder / "readme.com", folder / "README.COM");
    writeFile("INS1.TXT", "text");
    showInstruction("ins1.txt");
    EXPECT_EQ(readFile("viewer.log"), "1\nINS1.TXT\n");
}

TEST_F(Viewer, AMissingViewerIsReported) {
    std::filesystem::remove(folder / "readme.com");
    std::string rows;
    backend.onKeyRead([&](KeyCode) { rows = screenText(10) + screenText(11) + screenText(12); });
    keys("<Esc>");
    showInstruction("ins1.txt");
    EXPECT_NE(rows.find("Отсутствует программа"_cp), std::string::npos);
    EXPECT_NE(rows.find("просмотра текста"_cp), std::string::npos);
    EXPECT_NE(rows.find("readme.com"), std::string::npos);
}

TEST_F(Viewer, EnterRedrawsTheMainScreenWithTheSamePanelAndBar) {
    writeFile("instruct.mnu", "a.txt First\r\nb.txt Second\r\n");
    uint8_t barAttribute = 0;
    int reads = 0;
    backend.onKeyRead([&](KeyCode) {
        if (++reads == 4) barAttribute = attributeAt(49, 7);
    });
    keys("<Tab><Down><Enter><Esc>");
    runProgram();
    EXPECT_EQ(readFile("viewer.log"), "1\nb.txt\n");
    EXPECT_EQ(activePanel, 1);
    EXPECT_EQ(barAttribute, 0x60);  // yellow on black, inverted
}

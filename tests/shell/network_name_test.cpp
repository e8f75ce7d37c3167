#include "shell/network_name.h"

#include <cstdlib>

#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/test_support.h"

// Narrow literals here are code page 866, as on the screen.
TEST(NetworkName, ComesFromTheSettingTheFileOrTheDefault) {
    const std::string utf8File = u8s(u8"Северных электросетей\r\nвторая строка\r\n");
    const std::string bomFile = u8s(u8"\uFEFFЗаречной ПЭС");
    const std::string cp866File = std::string("  Лесной\tПЭС  \r\n"_cp);
    // "рад" in code page 866 is also well-formed UTF-8, of a letter the code
    // page does not have.
    const std::string ambiguous = "рад"_cp;
    const std::string blank = " \r\nНе первая\r\n"_cp;
    struct Case {
        const char* what;
        const char8_t* variable;  // UTF-8, as the environment holds it
        const std::string* file;
        std::string name;
    };
    const Case cases[] = {
        {"nothing", nullptr, nullptr, "Тарвенской ПЭС"_cp},
        {"UTF-8 file, first line", nullptr, &utf8File, "Северных электросетей"_cp},
        {"UTF-8 file with a byte order mark", nullptr, &bomFile, "Заречной ПЭС"_cp},
        {"code page 866 file, blanks trimmed, tab blanked", nullptr, &cp866File, "Лесной ПЭС"_cp},
        {"code page 866 that reads as UTF-8", nullptr, &ambiguous, "рад"_cp},
        {"a blank first line is no name", nullptr, &blank, "Тарвенской ПЭС"_cp},
        {"the setting wins", u8"Горной ПЭС", &utf8File, "Горной ПЭС"_cp},
        {"a blank setting is no setting", u8"  ", &utf8File, "Северных электросетей"_cp},
        {"characters the code page lacks", u8"ПЭС «Юг» €", nullptr, "ПЭС ?Юг? ?"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string variable = c.variable ? u8s(c.variable) : "";
        EXPECT_EQ(chooseNetworkName(c.variable ? variable.c_str() : nullptr, c.file), c.name);
    }
}

class NetworkTitle : public SystemTest {
  protected:
    void TearDown() override {
        unsetenv(NETWORK_VARIABLE);
        SystemTest::TearDown();
    }
    // The title band as the main screen draws it.
    void draw() {
        stationTable = StationTable{};
        drawMainScreen();
    }
};

TEST_F(NetworkTitle, TheDataFolderNamesItsNetwork) {
    writeFile(NETWORK_FILE, u8s(u8"Северных электросетей\n"));
    draw();
    EXPECT_EQ(screenText(1, 29, 53), "Схема электрических цепей"_cp);
    // 40 characters start at column 40 - 20 + 1.
    EXPECT_EQ(screenText(2, 21, 60), "электроподстанций  Северных электросетей"_cp);
    EXPECT_EQ(screenText(2, 1, 20), std::string(20, ' '));

    setenv(NETWORK_VARIABLE, u8s(u8"Горной ПЭС"), 1);
    draw();
    EXPECT_EQ(screenText(2, 27, 55), "электроподстанций  Горной ПЭС"_cp);  // 29 from 40 - 14 + 1
}

// A name too long for the band is cut so that the line ends at column 79:
// a character in the band's last cell would scroll the title away.
TEST_F(NetworkTitle, ALongNameIsCutToTheBand) {
    std::string name;
    for (int i = 0; i < 10; ++i) name += u8s(u8"Длинное ");
    writeFile(NETWORK_FILE, name);
    draw();
    EXPECT_EQ(screenText(1, 29, 53), "Схема электрических цепей"_cp);
    const std::string line = screenText(2);
    EXPECT_EQ(line[0], ' ');
    EXPECT_EQ(line[79], ' ');
    EXPECT_EQ(line.substr(1, 78), networkTitleLine(chooseNetworkName(nullptr, &name)));
    EXPECT_EQ(line.substr(1, 19), "электроподстанций  "_cp);
    EXPECT_EQ(networkTitleLine(name).size(), TITLE_LINE_WIDTH);
}

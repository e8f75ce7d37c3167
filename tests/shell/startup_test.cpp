// The start: the command line, and which data folder the program goes into.
#include "shell/startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"
#include "support/another_user.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string utf8Of(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace

TEST(CommandLineTest, ActionsFolderAndMistakes) {
    struct Case {
        std::vector<std::string> arguments;
        CommandLine::Action action;
        std::string folder;
    };
    const Case cases[] = {
        {{}, CommandLine::RUN, ""},
        {{"D:\\Схемы"_cp}, CommandLine::RUN, "D:\\Схемы"_cp},
        {{"--", "--help"}, CommandLine::RUN, "--help"},  // a folder of that name
        {{"-"}, CommandLine::RUN, "-"},
        {{"--help"}, CommandLine::HELP, ""},
        {{"/?"}, CommandLine::HELP, ""},
        {{"data", "--version"}, CommandLine::VERSION, "data"},
        {{"--bogus"}, CommandLine::WRONG, ""},
        {{"a", "b"}, CommandLine::WRONG, "a"},
        {{""}, CommandLine::WRONG, ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        std::string shown;
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.folder, c.folder) << shown;
        EXPECT_EQ(line.problem.empty(), c.action != CommandLine::WRONG) << shown;
    }
    EXPECT_NE(parseCommandLine({"--bogus"}).problem.find("--bogus"), std::string::npos);
}

// A folder of its own with a name that neither code page 866 nor 1251 can
// spell, the current directory and the settings put back afterwards.
class StartFolderTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        root = folder / fs::u8path(u8"Выгрузка схем Ω");
        fs::create_directories(root / "data");
        std::ofstream(root / "file.txt") << "x";
#ifndef _WIN32
        const char* config = std::getenv("XDG_CONFIG_HOME");
        savedConfig = config ? config : "";
        ::setenv("XDG_CONFIG_HOME", utf8Of(folder / "config").c_str(), 1);
#endif
        saved = rememberedFolder();
    }
    void TearDown() override {
        if (!saved.empty()) rememberFolder(saved);
#ifndef _WIN32
        if (savedConfig.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
#endif
        SystemTest::TearDown();
    }
    fs::path root;
    std::string saved, savedConfig;
};

TEST_F(StartFolderTest, FolderStatesAndTheirMessages) {
    EXPECT_EQ(folderState(utf8Of(root / "data")), FolderState::USABLE);
    EXPECT_EQ(folderState(utf8Of(root / "none")), FolderState::MISSING);
    EXPECT_EQ(folderState(utf8Of(root / "file.txt")), FolderState::NOT_A_FOLDER);
    EXPECT_EQ(folderProblem(FolderState::USABLE, "x"), "");
    const std::string named = u8s(u8"«D:\\x»");
    for (FolderState s : {FolderState::MISSING, FolderState::NOT_A_FOLDER, FolderState::UNREADABLE})
        EXPECT_NE(folderProblem(s, "D:\\x").find(named), std::string::npos);
}

TEST_F(StartFolderTest, FolderArgumentIsEnteredOrRefusedWithNothingMade) {
    int status = -1;
    std::string notice;
    CommandLine line;
    line.folder = utf8Of(root / "data");
    EXPECT_EQ(settleDataFolder(line, status, notice), StartFolder::ENTERED);
    EXPECT_TRUE(sameFolder(currentFolder(), line.folder));
    EXPECT_FALSE(folderHasRegister(currentFolder()));

    for (const char* bad : {"none", "file.txt"}) {
        line.folder = utf8Of(root / bad);
        EXPECT_EQ(settleDataFolder(line, status, notice), StartFolder::LEAVE) << bad;
        EXPECT_EQ(status, 2) << bad;
    }
    EXPECT_FALSE(fs::exists(root / "none"));
    EXPECT_TRUE(sameFolder(currentFolder(), utf8Of(root / "data")));
    EXPECT_TRUE(fs::is_empty(root / "data"));
}

TEST_F(StartFolderTest, RememberedFolderRoundTrip) {
    const std::string path = utf8Of(root / "data");
    ASSERT_TRUE(rememberFolder(path));
    EXPECT_EQ(rememberedFolder(), path);
    EXPECT_FALSE(rememberFolder("two\nlines"));
    EXPECT_EQ(rememberedFolder(), path);
}

#ifndef _WIN32
TEST_F(StartFolderTest, ChosenCurrentFolderIsKept) {
    // A folder the user went to, with or without a register, stays the data
    // folder, as a start from a terminal always was.
    int status = -1;
    std::string notice;
    fs::current_path(root / "data");
    EXPECT_TRUE(startFolderChosenByUser(currentFolder()));
    EXPECT_EQ(settleDataFolder(CommandLine{}, status, notice), StartFolder::ENTERED);
    EXPECT_TRUE(sameFolder(currentFolder(), utf8Of(root / "data")));
}
#endif

// Where nobody chose the folder the program started in (every start on
// Windows, the desktop menu on Linux), an empty one gives way to the folder
// of the last run; one with a register or only a scheme is the data folder.
TEST_F(StartFolderTest, AFolderNobodyChoseIsTakenOnlyWithData) {
#ifndef _WIN32
    ::setenv("SUBSTATIONS_FROM_MENU", "1", 1);
#endif
    fs::create_directories(root / "empty");
    std::ofstream(root / "empty" / "readme.com") << "x";
    fs::create_directories(root / "schemes");
    std::ofstream(root / "schemes" / "7.EMP") << std::string(8, '\0');
    fs::create_directories(root / "register");
    std::ofstream(root / "register" / "STATIONS.X") << "x";
    ASSERT_TRUE(rememberFolder(utf8Of(root / "data")));
    const struct {
        const char* start;
        const char* entered;
    } cases[] = {{"empty", "data"}, {"schemes", "schemes"}, {"register", "register"}};
    for (const auto& c : cases) {
        int status = -1;
        std::string notice;
        fs::current_path(root / c.start);
        EXPECT_FALSE(startFolderChosenByUser(currentFolder())) << c.start;
        EXPECT_EQ(settleDataFolder(CommandLine{}, status, notice), StartFolder::ENTERED) << c.start;
        EXPECT_TRUE(sameFolder(currentFolder(), utf8Of(root / c.entered))) << c.start;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "empty"), fs::directory_iterator()), 1);
    EXPECT_FALSE(isSchemeFileName("7.emp.bak"));
    EXPECT_FALSE(isSchemeFileName("x7.emp"));
#ifndef _WIN32
    ::unsetenv("SUBSTATIONS_FROM_MENU");
#endif
}

#ifndef _WIN32
TEST_F(StartFolderTest, HomeStartOpensTheRememberedFolderAndNeverReplacesAGoneOne) {
    const char* oldHome = std::getenv("HOME");
    const std::string home = oldHome ? oldHome : "";
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string display = oldDisplay ? oldDisplay : "";
    ::setenv("HOME", utf8Of(root).c_str(), 1);
    ::unsetenv("DISPLAY");
    int status = -1;
    std::string notice;

    ASSERT_TRUE(rememberFolder(utf8Of(root / "data")));
    fs::current_path(root);
    EXPECT_FALSE(startFolderChosenByUser(currentFolder()));
    EXPECT_EQ(settleDataFolder(CommandLine{}, status, notice), StartFolder::ENTERED);
    EXPECT_TRUE(sameFolder(currentFolder(), utf8Of(root / "data")));

    // The share is offline: the user is told, and asked on the program's
    // own screen when the desktop has no dialog; nothing is made.
    ASSERT_TRUE(rememberFolder(utf8Of(root / "offline")));
    fs::current_path(root);
    EXPECT_EQ(settleDataFolder(CommandLine{}, status, notice), StartFolder::ASK_IN_WINDOW);
    EXPECT_NE(notice.find("offline"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "offline"));
    EXPECT_TRUE(sameFolder(currentFolder(), utf8Of(root)));

    ::setenv("HOME", home.c_str(), 1);
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
}
#endif

#ifndef _WIN32
// Folders that the user may not read, list or enter, and one inside a folder
// that may not be entered (whose look answers EACCES): as an ordinary user,
// each is refused as unreadable with status 2, none is taken for a missing
// one, and the program stays where it was.
TEST_F(StartFolderTest, AFolderTheUserMayNotReadIsRefused) {
    struct Case {
        const char* folder;
        fs::perms perms;
        const char* asked;
    };
    const fs::perms none = fs::perms::none;
    const Case cases[] = {
        {"closed", none, "closed"},
        {"not listed", fs::perms::owner_write | fs::perms::owner_exec, "not listed"},
        {"not entered", fs::perms::owner_read | fs::perms::owner_write, "not entered"},
        {"closed above", none, "closed above/data"},
    };
    giveToOrdinaryUser(folder);
    giveToOrdinaryUser(root);
    giveToOrdinaryUser(root / "data");
    for (const Case& c : cases) {
        fs::create_directories(root / c.asked);
        giveToOrdinaryUser(root / c.folder);
        giveToOrdinaryUser(root / c.asked);
        fs::permissions(root / c.folder, c.perms);
    }
    fs::current_path(root / "data");
    asOrdinaryUser([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.asked);
            const std::string path = utf8Of(root / c.asked);
            EXPECT_EQ(folderState(path), FolderState::UNREADABLE);
            int status = -1;
            std::string notice;
            CommandLine line;
            line.folder = path;
            EXPECT_EQ(settleDataFolder(line, status, notice), StartFolder::LEAVE);
            EXPECT_EQ(status, 2);
            EXPECT_TRUE(sameFolder(currentFolder(), utf8Of(root / "data")));
        }
    });
    for (const Case& c : cases) fs::permissions(root / c.folder, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(root / "data"));
}
#endif

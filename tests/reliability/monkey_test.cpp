// The monkey: random keys, seeded and weighted towards the keys the screens
// act on, played through the whole program, from the main screen into the
// editor and back, starting the program again whenever it ends. After every
// key the tables must keep their promises, every file the program writes must
// load back equal to what it had in memory, and no key may take longer than
// a few seconds to be answered. When the keys are played the back-end asks to
// quit, and the program must unwind from wherever it stands.
//
// SUBSTATIONS_MONKEY_KEYS sets the number of keys (1,000,000) and
// SUBSTATIONS_MONKEY_SEED the seed.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <set>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

constexpr unsigned HANG_SECONDS = 20;

long environmentNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && std::atol(v) > 0 ? std::atol(v) : fallback;
}

extern "C" void onHang(int) {
    static const char message[] = "monkey: no key was read for 20 seconds: the program hangs\n";
    (void)!::write(2, message, sizeof message - 1);
    std::abort();
}

// The keys and how often each comes, out of the sum of the weights.
struct WeightedKey {
    KeyCode key;
    int weight;
};

std::vector<WeightedKey> keyTable() {
    std::vector<WeightedKey> t = {
        {KEY_UP, 6},         {KEY_DOWN, 6},       {KEY_LEFT, 6},       {KEY_RIGHT, 6},
        {KEY_HOME, 2},       {KEY_END, 2},        {KEY_PGUP, 2},       {KEY_PGDN, 2},
        {KEY_CTRL_LEFT, 1},  {KEY_CTRL_RIGHT, 1}, {KEY_CTRL_HOME, 1},  {KEY_CTRL_END, 1},
        {KEY_CTRL_PGUP, 1},  {KEY_CTRL_PGDN, 1},  {KEY_ENTER, 9},      {KEY_TAB, 4},
        {KEY_ESC, 3},        {KEY_F1, 3},         {KEY_F2, 3},         {KEY_F3, 2},
        {KEY_F4, 2},         {KEY_F5, 1},         {KEY_F9, 2},         {KEY_INS, 3},
        {KEY_DEL, 2},        {KEY_ALT_F1, 1},     {KEY_ALT_F2, 1},     {KEY_ALT_F3, 1},
        {KEY_ALT_F4, 1},     {KEY_BACKSPACE, 1},  {KEY_CAPITAL_DE, 1}, {KEY_SMALL_DE, 1},
        {KEY_CAPITAL_EN, 1}, {KEY_SMALL_EN, 1},
    };
    for (const char* c = "az09.,-+ "; *c; ++c) t.push_back({KeyCode(uint8_t(*c)), 1});
    for (KeyCode cyrillic : {128, 143, 160, 175, 224, 239, 240, 255}) t.push_back({cyrillic, 1});
    t.push_back({0, 1});  // any code at all, see next()
    return t;
}

// Keys made up as the program asks for them; none is ever typed ahead.
class MonkeyBackend : public Backend {
  public:
    MonkeyBackend(unsigned seed, long keys) : random_(seed), table_(keyTable()), limit_(keys) {
        for (const WeightedKey& k : table_) totalWeight_ += k.weight;
    }

    std::function<void()> beforeKey;
    long played = 0, escapesAfterEnd = 0, commandKeys = 0, editorKeys = 0, tones = 0,
         editorSessions = 0;

    uint16_t readKeystroke() override {
        ::alarm(HANG_SECONDS);
        if (beforeKey) beforeKey();
        if (played >= limit_) {
            if (++escapesAfterEnd > 1000) {
                ADD_FAILURE() << "a screen does not leave on Esc";
                std::abort();
            }
            return keystrokeFromKeyCode(KEY_ESC);
        }
        ++played;
        const KeyCode key = next();
        if (graphicsActive()) ++editorKeys;
        if (key == KEY_ENTER || key == KEY_TAB || key == KEY_INS || key == KEY_DEL ||
            key == KEY_F5 || key == KEY_F9 || (key >= KEY_F1 && key <= KEY_F4) ||
            (key >= KEY_ALT_F1 && key <= KEY_ALT_F4))
            ++commandKeys;
        return keystrokeFromKeyCode(key);
    }
    bool keystrokeWaiting() override { return false; }
    void tone(int, int) override { ++tones; }
    void setTitle(const char* utf8) override {
        editorSessions += std::string(utf8).find("\xE2\x80\x94") != std::string::npos;
    }
    void idle(int) override {}
    bool quitRequested() override { return played >= limit_; }
    bool done() const { return played >= limit_; }

  private:
    KeyCode next() {
        int pick = int(random_() % unsigned(totalWeight_));
        for (const WeightedKey& k : table_) {
            if ((pick -= k.weight) < 0) {
                if (k.key != 0) return k.key;
                // Any code a keyboard can give: a character, or a scan code.
                const int code = int(random_() % 512);
                return KeyCode(code == 0 ? 256 : code);
            }
        }
        return KEY_ESC;
    }

    std::mt19937 random_;
    std::vector<WeightedKey> table_;
    int totalWeight_ = 0;
    long limit_;
};

// Notes which data files a save has put in place.
class WatchedFiles : public FileOps {
  public:
    std::set<std::string> written;
    int rename(const char* from, const char* to) override {
        const int r = FileOps::rename(from, to);
        // A save ends in the rename of its temporary file; a scheme kept
        // aside (N.bak) is moved, not written.
        if (r == 0 && isTemporaryFileName(from) && !isTemporaryFileName(to)) written.insert(to);
        return r;
    }
};

class Monkey : public SystemTest {
  protected:
    void TearDown() override {
        ::alarm(0);
        ::signal(SIGALRM, SIG_DFL);
        setFileOps(nullptr);
        if (graphicsActive()) closegraph();
        SystemTest::TearDown();
    }
};

}  // namespace

TEST_F(Monkey, RandomKeysKeepTheTablesAndTheFilesSound) {
    const long keys = environmentNumber("SUBSTATIONS_MONKEY_KEYS", 1000000);
    const unsigned seed = unsigned(environmentNumber("SUBSTATIONS_MONKEY_SEED", 1));
    MonkeyBackend monkey(seed, keys);
    setBackend(&monkey);
    ::signal(SIGALRM, onHang);

    writeFile("instruct.mnu", "ins1.txt Первая инструкция\r\nins2.txt Вторая\r\n");
    // Substation 1 starts a few records short of every table's capacity, so
    // that the refusals of a full table come up too; 2 has a small scheme.
    writeFile("stations.x", registerImage({{1, "Полная"}, {2, "Малая"}, {3, "Пустая"}}));
    static Scheme start;
    start.elementCount = MAX_ELEMENTS - 3;
    for (int i = 0; i < start.elementCount; ++i)
        start.elements[i] = {uint8_t(i % 22), uint8_t(i % 4), uint8_t(1 + i % 14),
                             uint8_t(2 + i % 40 * 2), uint8_t(2 + i / 40 * 2)};
    start.lineCount = MAX_LINES - 3;
    for (int i = 0; i < start.lineCount; ++i)
        start.lines[i] = {i % 2 ? LINE_KIND_BUS : LINE_KIND_LINE,
                          4,
                          uint8_t(1 + i % 80),
                          uint8_t(1 + i / 80),
                          uint8_t(2 + i % 80),
                          uint8_t(1 + i / 80)};
    start.labelCount = MAX_LABELS - 3;
    for (int i = 0; i < start.labelCount; ++i) {
        start.labels[i] = {uint8_t(i % 2), 2, uint8_t(3 + i % 40 * 2), uint8_t(3 + i / 40 * 2), {}};
        std::snprintf(start.labels[i].text, TEXT_FIELD_SIZE, "L%d", i);
    }
    start.cardCount = MAX_CARDS - 3;
    for (int i = 0; i < start.cardCount; ++i) {
        start.cards[i] = {{start.elements[i].column, start.elements[i].row}, {}};
        std::snprintf(start.cards[i].textLines[0], TEXT_FIELD_SIZE, "card %d", i);
    }
    writeFile("1.emp", schemeImage(start));
    start.elementCount = 40;
    start.lineCount = 60;
    start.labelCount = 10;
    start.cardCount = 5;
    writeFile("2.emp", schemeImage(start));
    WatchedFiles files;
    setFileOps(&files);

    long checks = 0, violations = 0, filesChecked = 0, filesWrong = 0, runs = 0;
    std::string firstViolation, firstWrongFile;
    // Every file written since the last look must hold what memory holds.
    const auto checkFiles = [&] {
        for (const std::string& name : files.written) {
            const std::string bytes = readFile(name);
            ++filesChecked;
            bool same = false;
            if (name == "stations.x") {
                same = bytes == registerImage(stationTable);
            } else {
                static Scheme loaded;
                same = decodeScheme(reinterpret_cast<const uint8_t*>(bytes.data()),
                                    int(bytes.size()), loaded) &&
                       schemeImage(loaded) == schemeImage(scheme);
            }
            if (!same && filesWrong++ == 0)
                firstWrongFile = name + " after key " + std::to_string(monkey.played);
        }
        files.written.clear();
    };
    int16_t most[4] = {};  // the largest table of each kind seen
    monkey.beforeKey = [&] {
        checkFiles();
        ++checks;
        most[0] = std::max(most[0], scheme.elementCount);
        most[1] = std::max(most[1], scheme.lineCount);
        most[2] = std::max(most[2], scheme.labelCount);
        most[3] = std::max(most[3], scheme.cardCount);
        const std::string broken = tableViolations();
        if (!broken.empty() && violations++ == 0)
            firstViolation = broken + "after key " + std::to_string(monkey.played);
    };

    {
        QuietStdout quiet;
        while (!monkey.done()) {
            ++runs;
            runProgram();
            checkFiles();
            EXPECT_FALSE(graphicsActive());
        }
    }

    figure("monkey: seed " + std::to_string(seed) + ", " + std::to_string(monkey.played) +
           " keys played (" + std::to_string(monkey.editorKeys) + " in the editor), " +
           std::to_string(monkey.commandKeys) + " command keys, " + std::to_string(runs) +
           " program runs, " + std::to_string(monkey.editorSessions) + " editor sessions, " +
           std::to_string(filesChecked) + " files written and checked, " + std::to_string(checks) +
           " invariant checks, violations " + std::to_string(violations + filesWrong));
    figure("monkey: at the end " + std::to_string(stationTable.count) +
           " substations; largest tables seen " + std::to_string(most[0]) + " elements, " +
           std::to_string(most[1]) + " lines, " + std::to_string(most[2]) + " labels, " +
           std::to_string(most[3]) + " cards");
    EXPECT_EQ(violations, 0) << firstViolation;
    EXPECT_EQ(filesWrong, 0) << firstWrongFile;
    EXPECT_EQ(temporaryFiles(folder), 0);
}

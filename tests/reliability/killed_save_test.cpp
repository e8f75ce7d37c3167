// A child process saves the register and a scheme in a loop, alternating two
// contents of each, and is killed with SIGKILL at a random moment; then the
// program starts in the folder as the user would start it next. Each file
// must be either what it held before the interrupted save or what that save
// wrote, never anything else, and the start must leave no temporary file.
// SUBSTATIONS_KILL_ROUNDS sets the number of kills (500).
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

constexpr const char* SCHEME_FILE = "7.emp";

// Written by the child, read by the parent after the kill: the number of the
// save of each file that began last and the number of the last that ended.
struct Progress {
    std::atomic<int> started[2];
    std::atomic<int> finished[2];
};

// Version n of the register and of the scheme; even and odd versions differ
// in every part, length included.
void makeRegister(int version) {
    stationTable = StationTable{};
    stationTable.visibleRows = 36;
    const int count = version % 2 ? 60 : 25;
    for (int i = 0; i < count; ++i) {
        stationTable.rows[i].id = int16_t(i + 1);
        std::snprintf(stationTable.rows[i].name, STATION_NAME_SIZE, "%s %d",
                      version % 2 ? "Odd" : "Even", i);
    }
    stationTable.count = int16_t(count);
}

void makeScheme(int version) {
    const bool odd = version % 2;
    scheme.elementCount = odd ? 400 : 150;
    for (int i = 0; i < scheme.elementCount; ++i)
        scheme.elements[i] = {uint8_t(i % 22), uint8_t(odd), 9, uint8_t(1 + i % 200),
                              uint8_t(1 + i / 200)};
    scheme.lineCount = odd ? 300 : 700;
    for (int i = 0; i < scheme.lineCount; ++i)
        scheme.lines[i] = {odd ? LINE_KIND_BUS : LINE_KIND_LINE,
                           4,
                           uint8_t(1 + i % 250),
                           uint8_t(10 + i / 250),
                           1,
                           1};
    scheme.labelCount = odd ? 20 : 0;
    for (int i = 0; i < scheme.labelCount; ++i) {
        scheme.labels[i] = {0, 2, uint8_t(i + 1), 30, {}};
        std::snprintf(scheme.labels[i].text, TEXT_FIELD_SIZE, "label %d", i);
    }
    scheme.cardCount = odd ? 3 : 10;
    for (int i = 0; i < scheme.cardCount; ++i) {
        scheme.cards[i] = {{uint8_t(1 + i), 1}, {}};
        std::snprintf(scheme.cards[i].textLines[0], TEXT_FIELD_SIZE, "card %d", i);
    }
}

std::string registerVersion(int version) {
    makeRegister(version);
    return registerBytes(stationTable);
}

std::string schemeVersion(int version) {
    makeScheme(version);
    return schemeBytes(scheme);
}

[[noreturn]] void saveForEver(Progress* progress) {
    for (int n = 1;; ++n) {
        makeRegister(n);
        progress->started[0] = n;
        if (!saveStationTable()) _exit(3);
        progress->finished[0] = n;
        makeScheme(n);
        progress->started[1] = n;
        if (!saveScheme(SCHEME_FILE)) _exit(3);
        progress->finished[1] = n;
    }
}

int rounds() {
    const char* n = std::getenv("SUBSTATIONS_KILL_ROUNDS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 500;
}

class KilledSave : public SystemTest {};

}  // namespace

TEST_F(KilledSave, TheFileIsTheOldOrTheNewOneAndTheNextStartTidiesUp) {
    const std::string versions[2][2] = {{registerVersion(0), registerVersion(1)},
                                        {schemeVersion(0), schemeVersion(1)}};
    const char* const files[2] = {"stations.x", SCHEME_FILE};

    void* shared =
        mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) Progress{};

    std::mt19937 random(20240917);
    struct Tally {
        int old = 0, fresh = 0, between = 0, other = 0;
    } tally[2];
    int temporariesAfterKill = 0, temporariesAfterStart = 0, unreadable = 0;
    const int total = rounds();
    {
        QuietStdout quiet;
        for (int round = 0; round < total; ++round) {
            writeFile(files[0], versions[0][0]);
            writeFile(files[1], versions[1][0]);
            for (int f = 0; f < 2; ++f) progress->started[f] = progress->finished[f] = 0;

            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) saveForEver(progress);
            // Once the loop runs, kill within the next few saves.
            while (progress->started[0] == 0) sched_yield();
            usleep(useconds_t(random() % 15000));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status))
                << "the saving child ended by itself, status " << status;

            for (int f = 0; f < 2; ++f) {
                const int started = progress->started[f], finished = progress->finished[f];
                const std::string now = readFile(files[f]);
                if (started == finished) {
                    // Killed between two saves of this file: the last one holds.
                    (now == versions[f][started % 2] ? tally[f].between : tally[f].other)++;
                } else if (now == versions[f][(started - 1) % 2]) {
                    ++tally[f].old;
                } else if (now == versions[f][started % 2]) {
                    ++tally[f].fresh;
                } else {
                    ++tally[f].other;
                }
            }
            temporariesAfterKill += temporaryFiles(folder);

            // The next start.
            keys("<Esc>");
            runProgram();
            temporariesAfterStart += temporaryFiles(folder);
            if (loadScheme(SCHEME_FILE) != 1) ++unreadable;
        }
    }
    munmap(shared, sizeof(Progress));

    for (int f = 0; f < 2; ++f) {
        figure(std::string("killed save of ") + files[f] + ": " + std::to_string(total) +
               " kills, old file " + std::to_string(tally[f].old) + ", new file " +
               std::to_string(tally[f].fresh) + ", between saves " +
               std::to_string(tally[f].between) + ", anything else " +
               std::to_string(tally[f].other));
        EXPECT_EQ(tally[f].other, 0) << files[f];
        EXPECT_GT(tally[f].old + tally[f].fresh, 0) << files[f] << ": no kill landed inside a save";
    }
    figure("killed save: temporary files left by the kills " +
           std::to_string(temporariesAfterKill) + ", after the next start " +
           std::to_string(temporariesAfterStart));
    EXPECT_EQ(temporariesAfterStart, 0);
    EXPECT_EQ(unreadable, 0);
}

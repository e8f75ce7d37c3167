// What the file layer answers the same way on every system it is built for:
// these tests run on Linux and, cross-built, under Wine, through the tests'
// fault layer, so that a share that answers badly is played alike on both.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/faulty_file_ops.h"
#include "support/test_support.h"

namespace {

class SystemsAlike : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        unlockDataFile("stations.x");
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }
    std::vector<std::string> ownFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".substations-", 0) == 0) names.push_back(name);
        }
        return names;
    }
};

// What a copy does with a data file that it then must not take for missing.
struct UseOfAName {
    const char* what;
    std::function<bool()> keepsTheFile;  // false: it took the file for missing
    bool locks = false;                  // it takes a lock of the name
};

const std::vector<UseOfAName>& usesOfAName() {
    static const std::vector<UseOfAName> uses = {
        {"read",
         [] {
             char buffer[64];
             size_t length = 0;
             const DataRead read = readDataFileAs("stations.x", buffer, sizeof buffer, &length);
             if (read == DataRead::MISSING) return false;
             // Whatever it read, a save now writes over the real file only
             // when the read was whole.
             const int saved = replaceDataFile("stations.x", "", 0);
             return read == DataRead::READ || saved == 0;
         }},
        {"presence", [] { return dataFilePresence("stations.x") != DataPresence::MISSING; }},
        {"exists", [] { return dataFileExists("stations.x"); }},
        {"lock", [] { return lockDataFile("stations.x") != LockResult::TAKEN; }, true},
        {"lock without a lock file",
         [] { return lockWithoutLockFile("stations.x") != LockResult::TAKEN; }, true},
        {"delete", [] { return deleteDataFile("stations.x") == 0; }},
    };
    return uses;
}

}  // namespace

// A share that answers a look at a name with an error, from the first look a
// use makes or from a later one, or that drops out altogether at one of its
// calls: the name is never missing, nothing is made beside it and nothing is
// written over the file. This is how an empty register once came to be
// written over a real one.
TEST_F(SystemsAlike, ANameThatCannotBeLookedAtIsNeverMissing) {
    struct Failing {
        const char* how;
        FaultyFileOps (*ops)(int from, int error);
        // Lock files are made and read by the system's own calls, which a
        // share dropping out here does not reach: a lock made whole there
        // after the name was looked at is a lock.
        bool forLocks;
    };
    const Failing failings[] = {
        {"looks fail",
         [](int from, int error) {
             return FaultyFileOps(from, error, FaultyFileOps::bit(FaultyFileOps::LOOK), 1000);
         },
         true},
        {"the share drops out",
         [](int from, int error) { return FaultyFileOps::droppingOutAt(from, error); }, false},
    };
    for (const UseOfAName& use : usesOfAName()) {
        for (const Failing& failing : failings) {
            if (use.locks && !failing.forLocks) continue;
            for (int error : {EIO, ETIMEDOUT, ENOTCONN, EACCES}) {
                for (int from = 1; from <= 6; ++from) {
                    SCOPED_TRACE(std::string(use.what) + ", " + failing.how + ", errno " +
                                 std::to_string(error) + ", from call " + std::to_string(from));
                    writeFile("stations.x", "the real register");
                    FaultyFileOps ops = failing.ops(from, error);
                    setFileOps(&ops);
                    const bool kept = use.keepsTheFile();
                    setFileOps(nullptr);
                    unlockDataFile("stations.x");
                    forgetUnreadableDataFiles();
                    if (ops.calls < from) continue;  // the use made fewer calls: nothing failed
                    EXPECT_TRUE(kept);
                    EXPECT_EQ(readFile("stations.x"), "the real register");
                    EXPECT_EQ(ownFiles(), std::vector<std::string>{});
                }
            }
        }
    }
}

// Code page 866's letters in either case are one name wherever the layer
// compares names: in the folder's look-up and in the locks' keys, on a
// system whose file system tells case apart and on one that does not.
TEST_F(SystemsAlike, TheCodePagesLettersInEitherCaseAreOneName) {
    struct Pair {
        const char* upper;  // code page 866
        const char* lower;
    };
    // ИНСТР, Ё, Є, Ї, Ў.
    for (const Pair& pair : {Pair{"\x88\x8D\x91\x92\x90.txt", "\xA8\xAD\xE1\xE2\xE0.txt"},
                             Pair{"\xF0.txt", "\xF1.txt"}, Pair{"\xF2.txt", "\xF3.txt"},
                             Pair{"\xF4.txt", "\xF5.txt"}, Pair{"\xF6.txt", "\xF7.txt"}}) {
        SCOPED_TRACE(pair.upper);
        ASSERT_EQ(replaceDataFile(pair.upper, "text", 4), 1);
        char buffer[16];
        size_t length = 0;
        EXPECT_EQ(readDataFileAs(pair.lower, buffer, sizeof buffer, &length), DataRead::READ);
        EXPECT_EQ(std::string(buffer, length), "text");
        // Taken under one spelling, let go under the other: one lock.
        ASSERT_EQ(lockDataFile(pair.upper), LockResult::TAKEN);
        EXPECT_EQ(lockDataFile(pair.lower), LockResult::TAKEN);
        unlockDataFile(pair.lower);
        EXPECT_EQ(ownFiles(), std::vector<std::string>{});
        EXPECT_EQ(deleteDataFile(pair.lower), 1);
        forgetUnreadableDataFiles();
    }
}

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
        {"lock", [] { return lockDataFile("stations.x") != LockResult::TAKEN; }},
        {"lock without a lock file",
         [] { return lockWithoutLockFile("stations.x") != LockResult::TAKEN; }},
        {"delete", [] { return deleteDataFile("stations.x") == 0; }},
    };
    return uses;
}

}  // namespace

// A share that answers a look at a name with an error, from the first look a
// use makes or from a later one: the name is never missing, nothing is made
// beside it and nothing is written over the file. This is how an empty
// register once came to be written over a real one.
TEST_F(SystemsAlike, ANameThatCannotBeLookedAtIsNeverMissing) {
    for (const UseOfAName& use : usesOfAName()) {
        for (int error : {EIO, ETIMEDOUT, ENOTCONN, EACCES}) {
            for (int fromLook = 1; fromLook <= 4; ++fromLook) {
                SCOPED_TRACE(std::string(use.what) + ", errno " + std::to_string(error) +
                             ", from look " + std::to_string(fromLook));
                writeFile("stations.x", "the real register");
                FaultyFileOps ops(fromLook, error, FaultyFileOps::bit(FaultyFileOps::LOOK), 1000);
                setFileOps(&ops);
                const bool kept = use.keepsTheFile();
                setFileOps(nullptr);
                if (ops.calls < fromLook) {
                    unlockDataFile("stations.x");
                    continue;  // the use made fewer looks: nothing failed
                }
                EXPECT_TRUE(kept);
                EXPECT_EQ(readFile("stations.x"), "the real register");
                EXPECT_EQ(ownFiles(), std::vector<std::string>{});
                unlockDataFile("stations.x");
                forgetUnreadableDataFiles();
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

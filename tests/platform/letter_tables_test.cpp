// The platform layer's tables of letters judged whole against the alphabet
// written out in support/russian_alphabet.h: code page 866 to and from
// Unicode for each of the 66 letters, and the two case foldings of names,
// the look-up of a file on disk and the names of the files that failed to
// read, for every capital against its small letter, the Latin ones beside
// them.
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/utf8_literal.h"
#include "support/faulty_file_ops.h"
#include "support/folder_listing.h"
#include "support/russian_alphabet.h"
#include "support/test_support.h"

namespace {

struct Pair {
    std::string capital, small;  // code page 866
    std::string what;            // UTF-8, for the failure message
};

// The Russian letters, then the Latin ones.
std::vector<Pair> letterPairs() {
    std::vector<Pair> pairs;
    for (const RussianLetter& l : RUSSIAN_ALPHABET)
        pairs.push_back({std::string(1, char(l.capitalCode)), std::string(1, char(l.smallCode)),
                         std::string(u8s(l.capital)) + u8s(l.small)});
    const std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                      smalls = "abcdefghijklmnopqrstuvwxyz";
    for (size_t i = 0; i < capitals.size(); ++i)
        pairs.push_back({capitals.substr(i, 1), smalls.substr(i, 1),
                         capitals.substr(i, 1) + smalls.substr(i, 1)});
    return pairs;
}

}  // namespace

TEST(LetterTables, EveryLetterHasItsCodeBothWays) {
    for (const RussianLetter& l : RUSSIAN_ALPHABET) {
        for (const auto& [letter, code] :
             {std::pair{l.capital, l.capitalCode}, std::pair{l.small, l.smallCode}}) {
            const std::string text = u8s(letter);
            SCOPED_TRACE(text);
            EXPECT_EQ(cp866ToUtf8(std::string(1, char(code))), text);
            std::string bytes;
            ASSERT_TRUE(utf8ToCp866(text, bytes));
            EXPECT_EQ(bytes, std::string(1, char(code)));
        }
    }
}

class LetterCase : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }
};

#ifndef _WIN32
// A folder holds a file for every letter, all in one case; each is found by
// its name in the other case, and by nothing else. Names on disk are UTF-8,
// or code page 866 as a FAT mount without a character set shows DOS names.
TEST_F(LetterCase, AFileIsFoundByEachLetterInTheOtherCase) {
    const std::vector<Pair> pairs = letterPairs();
    struct Spelling {
        const char* what;
        bool capitalsOnDisk, cp866OnDisk;
    };
    const Spelling spellings[] = {{"capitals on disk, UTF-8", true, false},
                                  {"small letters on disk, UTF-8", false, false},
                                  {"capitals on disk, code page 866", true, true},
                                  {"small letters on disk, code page 866", false, true}};
    for (const Spelling& s : spellings) {
        SCOPED_TRACE(s.what);
        emptyFolder(folder);
        std::vector<std::string> onDisk;
        for (const Pair& p : pairs) {
            const std::string name = (s.capitalsOnDisk ? p.capital : p.small) + ".x";
            onDisk.push_back(s.cp866OnDisk ? name : cp866ToUtf8(name));
            writeFile(onDisk.back(), p.what);
        }
        for (size_t i = 0; i < pairs.size(); ++i) {
            const std::string asked = (s.capitalsOnDisk ? pairs[i].small : pairs[i].capital) + ".x";
            EXPECT_EQ(resolveDataFile(asked.c_str()), onDisk[i]) << pairs[i].what;
        }
    }
}
#endif

// A file that failed to read stays unreadable under every spelling of its
// name, and no other file is taken for it: each letter in turn, both ways.
TEST_F(LetterCase, AFileThatFailedToReadIsKnownByEachLetterInTheOtherCase) {
    const std::vector<Pair> pairs = letterPairs();
    FaultyFileOps failing = FaultyFileOps::failingEvery(FaultyFileOps::LOOK, EIO);
    for (bool capitalFailed : {true, false}) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(pairs[i].what +
                         (capitalFailed ? ", the capital failed" : ", the small letter failed"));
            forgetUnreadableDataFiles();
            const std::string failed = (capitalFailed ? pairs[i].capital : pairs[i].small) + ".emp";
            setFileOps(&failing);
            char buffer[8];
            ASSERT_EQ(readDataFileAs(failed.c_str(), buffer, sizeof buffer, nullptr),
                      DataRead::UNREADABLE);
            setFileOps(nullptr);
            for (size_t j = 0; j < pairs.size(); ++j) {
                const std::string asked =
                    (capitalFailed ? pairs[j].small : pairs[j].capital) + ".emp";
                EXPECT_EQ(dataFileUnreadable(asked.c_str()), i == j)
                    << "asked for " << pairs[j].what;
            }
        }
    }
}

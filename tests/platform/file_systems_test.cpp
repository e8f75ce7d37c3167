// Saves on the kinds of folder the data really lives in. The answers of a
// FAT stick, an exFAT disk or a share (no hard links, no permissions, no
// folder flush, a rename that does not replace, a folder that takes no new
// file) are given by a file layer that answers as they do, on top of the real
// file system of the test folder; ./test also runs these tests on real FAT,
// exFAT and NTFS images (TMPDIR on the mount). Every call of each way of
// saving is then failed in turn: the old file must stay.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/machine_identity.h"
#include "support/test_support.h"

namespace {

// A folder's answers, and the k-th call (from 1) failed with `error`.
struct Answers {
    const char* kind;
    int link = 0;         // errno of every link, 0: links work
    int chmod = 0;        // errno of every fchmod
    int folderFlush = 0;  // errno of an fsync of a folder
    int renameOver = 0;   // errno of a rename onto an existing name
    int create = 0;       // errno of creating a file
};

class FolderOps : public FileOps {
  public:
    FolderOps(const Answers& a, int failAt, int error)
        : answers_(a), failAt_(failAt), error_(error) {}
    int calls = 0;

    int open(const char* p, int f, int m) override {
        if (fail()) return -1;
        if ((f & O_CREAT) && answers_.create) return refuse(answers_.create);
        const int fd = FileOps::open(p, f, m);
        if (fd >= 0 && (f & O_DIRECTORY)) folders_.insert(fd);
        return fd;
    }
    long read(int fd, void* b, size_t n) override { return fail() ? -1 : FileOps::read(fd, b, n); }
    long write(int fd, const void* b, size_t n) override {
        return fail() ? -1 : FileOps::write(fd, b, n);
    }
    long writeAt(int fd, const void* b, size_t n, long long o) override {
        return fail() ? -1 : FileOps::writeAt(fd, b, n, o);
    }
    int ftruncate(int fd, long long n) override { return fail() ? -1 : FileOps::ftruncate(fd, n); }
    int fsync(int fd) override {
        if (fail()) return -1;
        if (folders_.count(fd) && answers_.folderFlush) return refuse(answers_.folderFlush);
        return FileOps::fsync(fd);
    }
    int fchmod(int fd, int mode) override {
        if (fail()) return -1;
        return answers_.chmod ? refuse(answers_.chmod) : FileOps::fchmod(fd, mode);
    }
    int link(const char* a, const char* b) override {
        if (fail()) return -1;
        return answers_.link ? refuse(answers_.link) : FileOps::link(a, b);
    }
    int rename(const char* a, const char* b) override {
        if (fail()) return -1;
        struct stat st;
        if (answers_.renameOver && ::lstat(b, &st) == 0) return refuse(answers_.renameOver);
        return FileOps::rename(a, b);
    }
    int close(int fd) override {
        folders_.erase(fd);
        const bool f = fail();
        const int r = FileOps::close(fd);
        return f ? -1 : r;
    }

  private:
    bool fail() {
        if (++calls != failAt_) return false;
        errno = error_;
        return true;
    }
    static int refuse(int error) {
        errno = error;
        return -1;
    }
    Answers answers_;
    int failAt_, error_;
    std::set<int> folders_;
};

const Answers FOLDERS[] = {
    {"this file system"},
    {"FAT (no links, no permissions)", EPERM, ENOSYS},
    {"exFAT (no links)", EPERM},
    {"a share (no links, chmod or folder flush)", EOPNOTSUPP, EPERM, EINVAL},
    {"a share whose rename does not replace", ENOSYS, 0, 0, EEXIST},
    {"a folder that takes no new file", 0, 0, 0, 0, EACCES},
};

class FileSystems : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        SystemTest::TearDown();
    }
    // A FUSE file system hears of a close only after close() has returned,
    // and hides a file removed meanwhile under a name of its own until then:
    // such a name is waited for, up to two seconds, before it counts. A file
    // still open when the save is over stays, and fails the test.
    std::vector<std::string> contents() const {
        std::vector<std::string> names;
        for (int tries = 0; tries < 40; ++tries) {
            names.clear();
            bool hidden = false;
            for (const auto& e : std::filesystem::directory_iterator(folder)) {
                names.push_back(e.path().filename());
                hidden = hidden || names.back().rfind(".fuse_hidden", 0) == 0;
            }
            if (!hidden) break;
            ::usleep(50000);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

// Whether the test folder's file system lets an existing file grow in place
// (fusefat does not): a folder that takes no new file can then not be given
// a longer file, nor an old file back once it was cut short.
bool growsFilesInPlace() {
    { std::ofstream("grow.probe") << "x"; }
    const int fd = ::open("grow.probe", O_WRONLY);
    const bool grows = ::pwrite(fd, "yz", 2, 1) == 2;
    ::close(fd);
    std::filesystem::remove("grow.probe");
    return grows;
}

TEST_F(FileSystems, EveryKindOfFolderSavesAndKeepsTheOldFileWhenAnyCallFails) {
    const std::string shorter = "new";
    const std::string longer(300, 'L');
    const bool grows = growsFilesInPlace();
    for (const Answers& answers : FOLDERS) {
        if (answers.create && !grows) {
            std::cout << "[ skipped  ] " << answers.kind
                      << ": this file system cannot grow a file in place\n";
            continue;
        }
        for (const std::string* wanted : {&shorter, &longer}) {
            int tried = 0;
            for (int error : {ENOSPC, EIO}) {
                for (int k = 1;; ++k) {
                    SCOPED_TRACE(std::string(answers.kind) + ", " + std::to_string(wanted->size()) +
                                 " bytes, " + std::strerror(error) + " at call " +
                                 std::to_string(k));
                    writeFile("stations.x", "the old register");
                    FolderOps ops(answers, k, error);
                    setFileOps(&ops);
                    const int result =
                        replaceDataFile("stations.x", wanted->data(), wanted->size());
                    setFileOps(nullptr);
                    EXPECT_EQ(contents(), std::vector<std::string>{"stations.x"});
                    if (k > ops.calls) {
                        EXPECT_EQ(result, 1);
                        EXPECT_EQ(readFile("stations.x"), *wanted);
                        break;
                    }
                    ++tried;
                    EXPECT_EQ(result, 0);
                    EXPECT_EQ(readFile("stations.x"), "the old register");
                }
            }
            EXPECT_GE(tried, 8) << answers.kind;
        }
    }
}

TEST_F(FileSystems, ANewFileIsCreatedWhereTheFolderTakesOne) {
    for (const Answers& answers : FOLDERS) {
        SCOPED_TRACE(answers.kind);
        std::filesystem::remove(folder / "9.emp");
        FolderOps ops(answers, 0, 0);
        setFileOps(&ops);
        const int result = replaceDataFile("9.emp", "scheme", 6);
        setFileOps(nullptr);
        EXPECT_EQ(result, answers.create ? 0 : 1);
        EXPECT_EQ(contents(),
                  answers.create ? std::vector<std::string>{} : std::vector<std::string>{"9.emp"});
    }
}

// What a kill between the two renames of a save without replacing renames
// leaves, and what the next start makes of it; and what it leaves alone.
TEST_F(FileSystems, TheNextStartPutsBackAnOldFileMovedAsideAndSparesRunningCopies) {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    // Host names are written with "_" for anything but letters, digits and dots.
    std::string host = name;
    for (char& c : host) {
        if (!std::isalnum(uint8_t(c)) && c != '.') c = '_';
    }
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    // Named as this machine and system name their files.
    host += file_names::MACHINE_MARK + machineTag();
    const std::string me = host + "-" + std::to_string(getpid());
    const std::string dead = host + "-" + std::to_string(gone);
    writeFile(".substations-save-" + dead + "-1=stations.x.tmp", "old register");
    writeFile(".substations-save-" + dead + "-2=7.emp.tmp", "old scheme");
    writeFile("7.emp", "new scheme");
    writeFile(".substations-save-" + dead + "-3.tmp", "half");
    writeFile(".substations-save-" + me + "-4.tmp", "being written");
    // Another machine's: one still being written (its maker holds its lock),
    // one whose maker has gone.
    writeFile(".substations-save-otherhost-5-6.tmp", "another machine's");
    writeFile(".substations-save-otherhost-7-8.tmp", "another machine's, left");
    // Both have stood unchanged for an hour; a fresher one may be a save
    // still under way there.
    for (const char* name :
         {".substations-save-otherhost-5-6.tmp", ".substations-save-otherhost-7-8.tmp"}) {
        struct utimbuf anHourAgo = {time(nullptr) - 3600, time(nullptr) - 3600};
        ASSERT_EQ(::utime((folder / name).c_str(), &anHourAgo), 0);
    }
    writeFile(".substations-save-otherhost-9-10.tmp", "another machine's, fresh");
    const int held = ::open((folder / ".substations-save-otherhost-5-6.tmp").c_str(), O_RDWR);
    ASSERT_EQ(fileOps().lockFile(held), 0);
    removeStaleTemporaries();
    ::close(held);
    EXPECT_EQ(readFile("stations.x"), "old register");
    EXPECT_EQ(readFile("7.emp"), "new scheme");
    std::vector<std::string> expected = {
        ".substations-save-" + me + "-4.tmp", ".substations-save-otherhost-5-6.tmp",
        ".substations-save-otherhost-9-10.tmp", "7.emp", "stations.x"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents(), expected);
}

TEST_F(FileSystems, CyrillicNamesAreFoundInAnyCase) {
    // "ИНСТР.TXT", "Ёлка.TXT" on disk as the file system spells them (UTF-8).
    for (const char* name :
         {"\xd0\x98\xd0\x9d\xd0\xa1\xd0\xa2\xd0\xa0.TXT", "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0.TXT"}) {
        const std::string path = (folder / name).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0)
            GTEST_SKIP() << "this file system takes no Cyrillic names: " << std::strerror(errno);
        ASSERT_EQ(::write(fd, "text", 4), 4);
        ::close(fd);
    }
    // Asked for as the list names them, in code page 866: "инстр.txt", "ЁЛКА.txt".
    const char* asked[][2] = {
        {"\xa8\xad\xe1\xe2\xe0.txt", "\xd0\x98\xd0\x9d\xd0\xa1\xd0\xa2\xd0\xa0.TXT"},
        {"\xf0\x8b\x8a\x80.txt", "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0.TXT"}};
    for (const auto& [cp866, onDisk] : asked) {
        EXPECT_EQ(resolveDataFile(cp866), onDisk);
        std::string text;
        EXPECT_EQ(readTextFile(cp866, text), 1);
        EXPECT_EQ(text, "text");
    }
    // The register under a Cyrillic-free name keeps its spelling when saved.
    EXPECT_EQ(replaceDataFile("\xa8\xad\xe1\xe2\xe0.txt", "new", 3), 1);
    EXPECT_EQ(readFile("\xd0\x98\xd0\x9d\xd0\xa1\xd0\xa2\xd0\xa0.TXT"), "new");
}

TEST_F(FileSystems, ASavedLinkStaysALinkAndADanglingOneIsNeverWrittenOver) {
    std::filesystem::create_directory(folder / "shared");
    writeFile("shared/stations.x", "shared register");
    if (::symlink("shared/stations.x", (folder / "stations.x").c_str()) != 0)
        GTEST_SKIP() << "this file system has no symbolic links: " << std::strerror(errno);
    char buffer[32];
    size_t length = 0;
    ASSERT_EQ(readDataFile("stations.x", buffer, sizeof buffer, &length), 1);
    EXPECT_EQ(std::string(buffer, length), "shared register");
    EXPECT_EQ(replaceDataFile("stations.x", "new register", 12), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "stations.x"));
    EXPECT_EQ(readFile("shared/stations.x"), "new register");
    EXPECT_EQ(contents(), (std::vector<std::string>{"shared", "stations.x"}));

    // The share goes away: the link points nowhere.
    std::filesystem::remove_all(folder / "shared");
    EXPECT_TRUE(dataFileExists("stations.x"));
    EXPECT_EQ(readDataFile("stations.x", buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(replaceDataFile("stations.x", "empty", 5), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "stations.x"));
    EXPECT_FALSE(std::filesystem::exists(folder / "shared"));
}

// A FIFO, a device and a huge file under the names of the data files: read
// at once or refused, never waited on, never read whole.
TEST(OddFiles, AreRefusedOrReadOnlyAsFarAsNeeded) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("odd-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ASSERT_EQ(::mkfifo("instruct.mnu", 0644), 0);
    ASSERT_EQ(::mkfifo("stations.x", 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", "7.emp"), 0);
    std::string text;
    char buffer[64];
    size_t length = 0;
    EXPECT_EQ(readTextFile("instruct.mnu", text), 0);
    EXPECT_EQ(readDataFile("stations.x", buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(readDataFile("7.emp", buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(replaceDataFile("stations.x", "x", 1), 0);
    EXPECT_EQ(replaceDataFile("7.emp", "x", 1), 0);
    EXPECT_TRUE(std::filesystem::is_fifo("stations.x"));

    // A sparse file of 4 GB: only what was asked for is read.
    std::filesystem::remove("instruct.mnu");
    const int fd = ::open("instruct.mnu", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(4) << 30), 0);
    ::close(fd);
    EXPECT_EQ(readTextFile("instruct.mnu", text, 65536), 1);
    EXPECT_EQ(text.size(), 65536u);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

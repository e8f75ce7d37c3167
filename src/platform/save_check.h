#pragma once
// The second line of defence under the locks: a save replaces a data file
// only while the file under its name is still the one this copy read. Each
// read of a data file leaves a stamp of what it found (its length and a
// digest of its bytes, or that nothing was there); a save compares the file
// it finds with that stamp just before it replaces it, and the file it
// replaced with it right after, and keeps its own version beside the file
// as a conflict copy when another version has come in meanwhile. After a
// save, the stamp is what the save wrote.
//
// Times are not compared: FAT stamps them to two seconds and a share by the
// server's clock, so that two versions saved within a moment of each other
// may carry one time; the bytes decide.
#include <cstddef>
#include <cstdint>
#include <string>

namespace save_check {

struct FileStamp {
    bool exists = false;
    long long size = 0;
    uint64_t digest = 0;
};

// A 64-bit digest of bytes, fed in pieces (FNV-1a).
class Digest {
  public:
    void add(const void* data, size_t length);
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

FileStamp stampOf(const void* data, size_t length);
FileStamp missingFile();

// What is under the name now, against what was read.
enum class Target {
    AS_READ,   // the same bytes, or missing as it was
    CHANGED,   // other bytes: another copy saved meanwhile
    APPEARED,  // missing when read, there now
    GONE,      // there when read, missing now
};
Target judgeTarget(const FileStamp& read, const FileStamp& now);

// The stamps of this session, by a data file's key (file_names::foldedName
// of its name, with the folder it was read in).
void rememberRead(const std::string& key, const FileStamp& stamp);
const FileStamp* readStampOf(const std::string& key);
void forgetReadStamps();

}  // namespace save_check

#pragma once
// The data folder's files. The data folder is the current directory. Names
// are code page 866 and are found whatever their case (ASCII and the Cyrillic
// letters of code page 866, Ё and ё included), since folders copied from DOS
// hold STATIONS.X, 7.EMP and ИНСТР.TXT; an existing file keeps its name when
// it is rewritten.
//
// Only regular files are data files: a FIFO, a device or a folder under a
// data file's name is an existing file that cannot be read or written, and is
// never opened, so that nothing waits on it. A symbolic link is followed: it
// is read through and saved through into the file it points to, and stays a
// link. A link that points nowhere is an existing file that cannot be read or
// written either. On Windows, whose data folders hold no links of their
// own, links are left to the system: a read goes through one, and a save
// replaces the link by a file.
//
// A save replaces a data file only while the file under the name is still
// the one this copy last read or wrote there (its bytes), checked just before
// the replacement and again right after it; when another version has come
// in meanwhile (or the file has appeared or gone), nothing is written over
// and this copy's version is kept beside the file as a conflict copy
// (conflict_copy.h). The check guards the work a copy does under its lock:
// a name saved without one, or never read this session, is saved unchecked.
//
// Saves are as safe as the file system allows, chosen by what it answers,
// never by its type:
//   - with hard links: the new content goes to a temporary file beside the
//     old one, is flushed to disk and renamed over it while the old file is
//     kept under a second name; a kill leaves the old file or the new one;
//   - without hard links (FAT, exFAT, many shares): the old file is renamed
//     to a second name, the new one renamed into place; a kill between the
//     two renames leaves the old file under its second name, and the next
//     start puts it back;
//   - in a folder that is not writable while the file is: the file is
//     rewritten in place, its growth written first so that a full disk
//     stops the save before the old bytes are touched; a kill may leave a
//     mix.
// Folder flushes and permission changes that the file system does not offer
// are left out. A failure at any step is reported and leaves the old file as
// it was, with no temporary file behind. The temporary file and the old file
// set aside are locked while they live, so that another copy's start never
// takes them for a killed save's; a failed save never removes a file that
// another copy has put under the name meanwhile. The way is the same on
// every system; only the calls below it are each system's own.
#include <cstddef>
#include <string>
#include <vector>

// The FileOps seam, the data folder's spellings and folders by a path.
#include "platform/system_files.h"

// Whether the data folder holds anything under the name, in any case: a
// file, a link (even one that points nowhere), a FIFO, a device, a folder.
bool dataFileExists(const char* name);

// Opens the file for reading and writing, as the data files always are, so a
// read-only file counts as unreadable, and reads up to `capacity` bytes.
// 1 on success, 0 when it cannot be opened or read or is not a regular file.
int readDataFile(const char* name, void* buffer, size_t capacity, size_t* length);

// How a data file was read. Only a name that nothing has is missing; a file
// that exists but cannot be looked at or read (a share that has dropped out,
// a file the user may not read, a short read) is unreadable, and stays so for
// the rest of the session: replaceDataFile and deleteDataFile refuse it, so
// that nothing read in part or not at all is ever written over it. A file
// that reads but may not be written (no write permission, the read-only
// attribute, a read-only mount) is read and told apart, for the caller to
// show it without changing it. A FIFO, a device or a folder under the name is
// unreadable for this one read only; nothing is ever written to it anyway.
// A folder that holds the name in two spellings (4.emp and 4.EMP, on a file
// system that tells case apart) gives the first of them to be shown, and
// neither is written until one has gone and the name is read again.
enum class DataRead { READ, READ_ONLY, MISSING, UNREADABLE, TWO_SPELLINGS };
DataRead readDataFileAs(const char* name, void* buffer, size_t capacity, size_t* length);

// Whether a data file failed to read this session (see readDataFileAs), and
// the names of all such files, code page 866, separated by ", ".
bool dataFileUnreadable(const char* name);
std::string unreadableDataFiles();
// Forgets what this session read: the files that failed to read, the
// stamps the saves compare with, the conflicts and the two spellings found.
void forgetUnreadableDataFiles();

// Whether the last read of a name found it in two spellings; the spellings
// then in code page 866, joined by " и ".
bool dataFileHasTwoSpellings(const char* name, std::string* spellings = nullptr);

// Whether a data file is there, missing, or cannot be told (a share that
// does not answer).
enum class DataPresence { PRESENT, MISSING, UNKNOWN };
DataPresence dataFilePresence(const char* name);

// Reads a text file that is only ever read, at most its first `maxBytes`
// bytes (the rest of a longer file is left unread). 1 or 0; 0 too for what is
// not a regular file.
constexpr size_t TEXT_FILE_LIMIT = size_t(4) << 20;
int readTextFile(const char* name, std::string& contents, size_t maxBytes = TEXT_FILE_LIMIT);

// Replaces the file's content, creating the file if it is missing. A file
// that exists read-only stays unwritable: 0 and nothing changes. 1 or 0; 0
// also after a conflict (dataFileConflict), and for every later save of the
// name until it is read again.
int replaceDataFile(const char* name, const void* data, size_t length);

// Files outside the data folder, by a path of the file system in its own
// encoding (UTF-8 on Linux and Windows), for the programs of the project
// that write elsewhere, such as the exporter. The file is replaced as the
// data files are; one that exists keeps its permissions, a new one gets
// `newMode`; a read-only one is not replaced. 1, or 0 with errno.
int replaceFileAtPath(const std::string& path, const void* data, size_t length, int newMode);
// Deletes the file (a link: the link, not its target); 1 or 0.
int deleteDataFile(const char* name);

// Tidies up after copies of the program that are no longer running: removes
// their temporary files, puts back an old file that a save without hard links
// had moved aside when the kill came before the new one was in place, and
// removes their lock files. What belongs to a copy that still runs, on this
// machine or another one, stays.
void removeStaleTemporaries();
// The same in a folder inside the data folder that this program writes
// through temporary files too (`prefix`: its path, ending in a slash).
void removeStaleTemporariesIn(const std::string& prefix);

// Whether a name is one of this program's temporary files.
bool isTemporaryFileName(const char* name);

// Locks of data files against other copies of the program working on the
// same folder, here or on another machine. A lock is a lock file beside the
// data file (beside the file a link points to) with a system lock on it;
// where the file system has no locks, the lock file's existence is the lock,
// and one left by a copy of this machine that no longer runs is taken over.
// Where the folder takes no lock file (one that is not writable, a full
// disk), the lock is not pretended: LockResult::NO_FILE, for the caller to show the
// file or to work without a lock file once the user has said so. Taking a
// lock this program already holds succeeds again; locks end with
// unlockDataFile or the process.
enum class LockResult {
    TAKEN,        // this program holds the lock now
    BUSY,         // another running copy holds it
    UNAVAILABLE,  // no lock can be had here
    NO_FILE,      // the folder takes no lock file now
};
LockResult lockDataFile(const char* name);
// A lock file that could not be let go (the share failing at that moment)
// is removed later, at the next unlock that finds the share back, or at
// releasePendingLocks.
void unlockDataFile(const char* name);
void releasePendingLocks();
// After LockResult::NO_FILE: whether it was for want of room on the disk, which
// may come back (a later lockDataFile then succeeds), rather than a folder
// that takes no new file.
bool lockFileWantsRoom(const char* name);
// Works on a data file without a lock file, after the user has said so: a
// system lock on the data file itself, which other copies on this machine
// (and on a share's other clients only where locks reach them) see.
// LockResult::TAKEN, LockResult::BUSY when another copy holds that, or LockResult::UNAVAILABLE.
LockResult lockWithoutLockFile(const char* name);

// The lock file says who holds a lock, on which machine and since when; that
// is the truth wherever system locks do not reach from one machine to
// another. A lock left by a copy of this machine that no longer runs (its
// process id is gone, or now names a process started at another time) is
// taken over at once; one of another machine, or one whose file says nothing
// readable while no system lock proves it alive, is busy until the user takes
// it over. After LockResult::BUSY: who holds it, in code page 866 ("?" where the
// file does not say), and whether it may be taken over (false while a copy
// that is known to run holds it).
struct LockHolder {
    std::string user;
    std::string host;
    std::string since;  // "24.12.2026 20:43"
    bool thisMachine = false;
    bool mayTakeOver = false;
};
LockHolder lockHolderOf(const char* name);
// Who this copy is, as its lock files name it: the user and the PC, as the
// system spells them (UTF-8), and the machine's identity.
struct CopyIdentity {
    std::string user;
    std::string host;
    std::string machine;
};
CopyIdentity thisCopy();
// Takes the lock over from its holder, writing this copy into the lock file.
// LockResult::BUSY when a system lock shows that its holder still runs.
LockResult takeOverDataFileLock(const char* name);
// Whether a lock this copy took has since been taken over by another one (its
// lock file now names someone else, or is gone), or cannot be told now because
// the share fails; such a copy writes nothing.
bool dataFileLockLost(const char* name);
// HELD also for a file this copy holds no lock file for; UNSURE while the lock
// file can be neither read nor found missing; FOLDER_GONE when the lock file
// is gone with the data folder itself (moved away or deleted on the server),
// which no other copy has taken.
enum class LockState { HELD, LOST, UNSURE, FOLDER_GONE };
LockState dataFileLockState(const char* name);

// Moves a data file to another name of the folder, e.g. a scheme that no row
// names to N.bak; never onto an existing file, never a file another copy has
// locked. 1 or 0.
int setDataFileAside(const char* name, const char* asideName);

// With SUBSTATIONS_SAVE_LOG=FILE, tells there (a line "held NAME HEX-BYTES")
// what the program holds of a data file when it lets it go: its register at
// the exit, a scheme when the editor closes. Each save is told there too
// ("saved NAME HEX-BYTES", "conflict NAME KEPT-AS"), so that a test of many
// copies can judge what each one had and wrote against the server's files.
void reportDataHeld(const char* name, const void* data, size_t length);

// A save that found another version under the name than this copy had read.
struct SaveConflict {
    std::string keptAs;  // this copy's version, code page 866; empty when none could be kept
    // Who the lock file names now, where it names another copy.
    bool writerKnown = false;
    LockHolder writer;
    // The writer as a message names them, code page 866: " (ivanov, ПК
    // pc-2)", or "" when the lock file does not say.
    std::string writerText() const;
};
// Whether a save of the name met another version this session, and what
// became of this copy's.
bool dataFileConflict(const char* name, SaveConflict* conflict = nullptr);

// ---------------------------------------------------------------------------
// Files and folders by a path of the file system (its own encoding), for the
// history's folder inside the data folder. Every call below goes through
// FileOps; the folder's own (making, listing) are each system's
// (system_files.h). All return 1, or 0 with errno.

// At most `maxBytes` of a regular file.
int readFileByPath(const std::string& path, std::string& bytes, size_t maxBytes);
// The last `tailBytes` bytes of a regular file (all of a shorter one), and
// the file's whole size.
int readFileTailByPath(const std::string& path, size_t tailBytes, std::string& bytes,
                       long long& fileSize);
// A new file with the bytes; EEXIST when the name is taken. A failure
// leaves no file of that name behind.
int writeNewFileAtPath(const std::string& path, const void* data, size_t length);
// Adds the bytes at the end of the file, making it when it is missing;
// flushed to disk when `flush`. Where the file system grows no file in place
// (fusefat), the file is replaced whole, as a data file is saved.
int appendToFileAtPath(const std::string& path, const void* data, size_t length, bool flush);
// Cuts the file to `length` bytes.
int truncateFileAtPath(const std::string& path, long long length);

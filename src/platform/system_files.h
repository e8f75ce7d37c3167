#pragma once
// Files as each system has them: the one header of the file layer that each
// system implements (platform/posix, platform/win32; the page runs the POSIX
// one over its in-memory folder, platform/web), beside the machine's
// (machine.h). Everything above it is written once, one concern a file:
// reading the data files (data_read.cpp), saving (save_policy.cpp), the lock
// file's text and the judgement of a lock (lock_file.h), the lock protocol
// (lock_protocol.cpp), tidying after copies that are gone and the names the
// program makes (save_policy.cpp, file_common.h), deleting and setting aside
// (data_removal.cpp).
//
// Here: the system calls below the data files (the FileOps seam, which the
// tests' fault layer replaces), how the data folder spells a name, folders,
// and the small primitives the portable layer stands on. Files outside the
// data folder, for the programs of the project that read and write
// elsewhere, such as the exporter: how a path is parted into names, which
// file it opens, what a new file may be, the temporary files that libraries
// writing only to a named file need, and the fonts a program carries. Paths
// are UTF-8 whatever the system's own encoding; the layer turns them into the
// system's (UTF-16 on Windows).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a look at a name found, without opening it.
struct FileLook {
    bool link = false;      // the name is a symbolic link
    bool regular = false;   // the name (a link: what it points to) is a regular file
    bool readOnly = false;  // nobody may write it, as the DOS read-only attribute said
    long long size = 0;
    // When it last changed, in seconds since 1970 by the clock of the file
    // system (of the server, on a share), which need not be this PC's.
    long long modified = 0;
};

// The system calls below the data files, one object so that tests can make
// any of them fail. The default object calls the operating system. All return
// what the system call returns (-1 with errno on failure).
class FileOps {
  public:
    virtual ~FileOps() = default;
    virtual int open(const char* path, int flags, int mode);
    virtual long read(int fd, void* buffer, size_t length);
    virtual long write(int fd, const void* buffer, size_t length);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int close(int fd);
    virtual int unlink(const char* path);
    virtual int link(const char* from, const char* to);
    // Sets the permission bits of an open file (POSIX mode bits).
    virtual int fchmod(int fd, int mode);
    // Gives an open file to an owner and a group (-1 leaves either as it is).
    virtual int fchown(int fd, int owner, int group);
    // Sets the length of an open file.
    virtual int ftruncate(int fd, long long length);
    // Writes at an offset, without moving the file position.
    virtual long writeAt(int fd, const void* buffer, size_t length, long long offset);
    // Takes an exclusive lock on the whole open file without waiting, held
    // until the descriptor is closed and seen by other processes on this
    // machine and, where the file system passes locks on, on other machines.
    // 0, or -1 with errno EAGAIN or EACCES when another process holds it,
    // another errno (ENOLCK, EINVAL, ENOSYS, EOPNOTSUPP...) when the file
    // system has no locks.
    virtual int lockFile(int fd);
    // Looks at a name; a link is followed to what it points to (a link that
    // points nowhere is a link that is not a regular file). 0, or -1 with
    // errno: ENOENT when nothing has the name, another errno (EIO,
    // ETIMEDOUT, ESTALE, ENOTCONN, EACCES...) when the look itself failed.
    virtual int lookAt(const char* path, FileLook& look);
};

FileOps& fileOps();
void setFileOps(FileOps* ops);  // nullptr: back to the operating system's

// ---------------------------------------------------------------------------
// Names of the data folder, and folders by a path of the file system.

// The name under which the file exists in the data folder (as the file
// system spells it, in its encoding), or the given name converted to the file
// system's encoding when no file of that name exists in any case.
std::string resolveDataFile(const char* name);

// The spellings under which the data folder holds a name (4.emp, 4.EMP), as
// the file system spells them, in byte order; empty when none.
std::vector<std::string> dataFileSpellings(const char* name);

// The path of the file in `folder` whose name is `name` (UTF-8) whatever its
// case, as the data files are found; empty when there is none.
std::string findFileInFolder(const std::string& folder, const std::string& name);

// Makes the folder; 1 also when a folder is there already (`made` says
// which), 0 with ENOTDIR when something else has the name. ENOSYS where the
// system keeps no such folder (the page).
int makeFolderAtPath(const std::string& path, bool* made = nullptr);
// Removes the folder, which must be empty.
int removeFolderAtPath(const std::string& path);
// The names in the folder ("." and ".." left out).
int listFolderAtPath(const std::string& path, std::vector<std::string>& names);

// ---------------------------------------------------------------------------
// Files outside the data folder.

// The characters that part the names of a path: "/" and, on Windows, "\"
// too.
const char* pathSeparators();

// The last name of the path as the system opens it. On Windows: without a
// drive, without a stream ("1.emp::$DATA" is 1.emp) and without the dots and
// blanks at its end that Windows drops.
std::string fileNameAsOpened(const std::string& path);

// Whether two paths name the same existing file.
bool sameExistingFile(const std::string& a, const std::string& b);

// The permission bits a new file of this user gets (POSIX mode bits, the
// user's file-creation mask applied).
int newFileMode();

// A new empty file of the system's temporary folder, its name made from the
// three letters of `prefix`: its path. 1, or 0 with errno.
int makeTemporaryFile(const char* prefix, std::string& path);

// A new empty file of the system's temporary folder, for a library that
// writes only to a file it opens by name: its path for the file layer, and
// the name the library is to be given (on Windows in the ANSI code page, by
// the short name where the code page cannot spell the path). 1, or 0 with
// errno.
int makeTemporaryFileForLibrary(std::string& path, std::string& forLibrary);

// Fonts that the program carries inside itself where the desktop's own
// cannot be relied on (on Windows they are resources of the program's file):
// the bytes of the font file of that name, which stay in memory for the whole
// run; empty for a font the program does not carry (on Linux it carries
// none). Nothing on disk is looked at, so they depend neither on the folder
// the program was unpacked in nor on the system's code page.
std::string_view carriedFont(const char* fileName);

// ---------------------------------------------------------------------------
// What the portable layer stands on.

namespace file_system {

// The operating system's own calls, whatever object tests have put in their
// place with setFileOps.
FileOps& systemFileOps();

// Each system's own: a regular file opened (never a FIFO, a device or a
// folder), -1 with errno otherwise; the size of an open file, -1 when it
// cannot be had.
int openRegular(const std::string& path, int flags);
long long sizeOfOpen(int fd);
// Moves an open file's position to `offset` from its start.
bool seekOpenFile(int fd, long long offset);

// Makes the system see a file's length as it is now. A share's client may
// keep the length a file had (sshfs, for twenty seconds) after another PC
// has written it longer, and cut every read of it there: a read that goes
// to the server itself, where the system can make one, puts that right.
void freshenLength(const std::string& path);

// Where a file's bytes are: the name itself or, where the system follows
// links, the file a link points to. `prefix` goes before a name to put it
// beside the file ("" in the current folder); `folder` is what a flush of the
// folder opens.
struct Place {
    std::string folder;
    std::string prefix;
    std::string name;
    std::string path;
};
// False for a link that points nowhere.
bool placeOf(const std::string& path, Place& place);

// What a save finds under the name before it writes, and what the new file
// keeps of the old one: permission bits (-1: none to set, as on a system
// without them) and, where this process may give them, owner and group
// (-1: the process's own).
struct Target {
    bool exists = false;
    bool regular = false;
    bool readOnly = false;
    int mode = -1;
    int owner = -1;
    int group = -1;
};
// 0, or -1 with errno when the name could not be looked at (ENOENT is not an
// error: the file does not exist yet). `newMode` is the mode of a new file.
int lookAtTarget(const Place& place, int newMode, Target& target);

// Makes a rename in the file's folder last: the folder flushed where the
// system can flush one, the file flushed under its new name where that is
// what puts the folder entry on the disk (FAT, shares on Windows).
bool flushAfterRename(const Place& place);

// The names in the folder that `prefix` leads to ("" the data folder), for
// the tidying after copies that are gone; empty when it cannot be listed.
// The prefixes of the folders that the data folder's links point into, on
// systems that follow links.
std::vector<std::string> namesIn(const std::string& prefix);
std::vector<std::string> folderPrefixesOfLinks();

// Lock files are opened, read, written and closed by the system's calls
// themselves, outside the saves that tests make fail; only the system lock
// goes through FileOps.
// Opens a lock file for reading and writing, never following a link and never
// waiting on a FIFO; `create` makes it and fails with EEXIST when it exists.
// -1 with errno otherwise (ELOOP or EINVAL for something that is not a
// regular file).
int openLockFile(const std::string& path, bool create);
void closeLockFile(int fd);
long readLockFile(int fd, char* buffer, size_t length);  // from the start
bool writeLockFile(int fd, const std::string& text);     // replaces the content
bool removeName(const std::string& path);
// The lock file of a data file (beside the file a link points to) and where
// the data file's bytes are. Empty when no lock belongs there: the name holds
// something that is not a regular file, or a link that points nowhere, so
// that nothing is ever made beside a device or in a strange folder (errno
// EINVAL), and when the name could not be looked at (the look's errno).
std::string lockFileOf(const char* name, std::string& dataPath);
// Whether the layer can hand the name to the file system at all.
bool usableName(const char* name);
bool lockHeldElsewhere(int error);

// What tells one file from another on this system (a device and a file
// number; a volume and a file index on Windows), of a name (a link: of what
// it points to) or of an open file; the system's one test of two names for
// one file (sameExistingFile, sameFile). False when it cannot be had.
struct FileIdentity {
    unsigned long long volume = 0;
    unsigned long long index = 0;
    bool operator==(const FileIdentity&) const = default;
};
bool identityOf(const std::string& path, FileIdentity& identity);
bool identityOf(int fd, FileIdentity& identity);
// Whether the open file is the one under the name.
bool sameFile(int fd, const std::string& path);

}  // namespace file_system

#pragma once
// The data folder's files. The data folder is the current directory. Names
// are code page 866 and are found whatever their case, since folders copied
// from DOS hold STATIONS.X and 7.EMP; an existing file keeps its name when it
// is rewritten.
//
// Files are replaced atomically: the new content goes to a temporary file
// beside the old one, is flushed to disk and renamed over it, and the folder
// is flushed. A failure at any step leaves the old file as it was and removes
// the temporary file.
#include <cstddef>
#include <string>

// The system calls below the data files, one object so that tests can make
// any of them fail. The default object calls the operating system.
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
};

FileOps& fileOps();
void setFileOps(FileOps* ops);  // nullptr: back to the operating system's

// The name under which the file exists in the data folder (as the file
// system spells it, in its encoding), or the given name converted to the file
// system's encoding when no file of that name exists in any case.
std::string resolveDataFile(const char* name);
bool dataFileExists(const char* name);

// Opens the file for reading and writing, as the data files always are, so a
// read-only file counts as unreadable, and reads up to `capacity` bytes.
// 1 on success, 0 when it cannot be opened or read.
int readDataFile(const char* name, void* buffer, size_t capacity, size_t* length);

// Reads a whole text file that is only ever read. 1 or 0.
int readTextFile(const char* name, std::string& contents);

// Replaces the file's content, creating the file if it is missing. A file
// that exists read-only stays unwritable: 0 and nothing changes. 1 or 0.
int replaceDataFile(const char* name, const void* data, size_t length);

// Deletes the file; 1 or 0.
int deleteDataFile(const char* name);

// Removes temporary files that an interrupted save left in the data folder.
void removeStaleTemporaries();

// Whether a name is one of this program's temporary files.
bool isTemporaryFileName(const char* name);

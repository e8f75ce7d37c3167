#pragma once
// Files outside the data folder as each system has them, for the programs of
// the project that read and write elsewhere, such as the exporter: how a path
// is parted into names, which file it opens, what a new file may be, the
// temporary files that libraries writing only to a named file need, and the
// fonts a program carries. Paths are UTF-8 whatever the system's own
// encoding; the layer turns them into the system's (UTF-16 on Windows).
#include <string>
#include <string_view>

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

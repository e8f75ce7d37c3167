#pragma once
// Files outside the data folder as each system has them, for the programs of
// the project that read and write elsewhere, such as the exporter: how a path
// is parted into names, which file it opens, what a new file may be, the
// temporary files that libraries writing only to a named file need, and the
// fonts a program brings along. Paths are UTF-8 whatever the system's own
// encoding; the layer turns them into the system's (UTF-16 on Windows).
#include <string>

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

// Fonts that the program brings along where the desktop's own cannot be
// relied on (Windows): the folder "fonts" beside the program, and a folder of
// the user's, made where it is missing, for a font library's cache of them.
// Both are named as a library that takes only ANSI names opens them.
// `folder` is empty where the desktop's fonts are used; `cacheFolder` is
// empty where there is none.
struct BundledFonts {
    std::string folder;
    std::string cacheFolder;
};
BundledFonts bundledFonts();

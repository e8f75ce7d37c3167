#pragma once
// The few POSIX calls that the tests use and Windows' C library lacks, for
// the Windows build of the tests (included before each test source).
#ifdef __cplusplus
#include <direct.h>
#include <errno.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

inline char* mkdtemp(char* pattern) {
    const size_t n = strlen(pattern);
    char* attempt = static_cast<char*>(malloc(n + 1));
    for (int tries = 0; tries < 100; ++tries) {
        memcpy(attempt, pattern, n + 1);
        if (_mktemp_s(attempt, n + 1) != 0) break;
        if (_mkdir(attempt) == 0) {
            memcpy(pattern, attempt, n + 1);
            free(attempt);
            return pattern;
        }
    }
    free(attempt);
    return nullptr;
}

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name) != nullptr) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}
inline int unsetenv(const char* name) {
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

// No user ids on Windows: the tests that need root skip, and a file cannot
// be given to another owner.
inline int geteuid() {
    return 1;
}
inline int chown(const char*, int, int) {
    errno = ENOSYS;
    return -1;
}

// Paths are wide on Windows: the calls the tests make with path.c_str().
inline int chmod(const wchar_t* path, int mode) {
    return _wchmod(path, mode);
}
namespace std {
inline int remove(const wchar_t* path) {
    return _wremove(path);
}
}  // namespace std
bool isTemporaryFileName(const char* name);
inline bool isTemporaryFileName(const wchar_t* name) {
    char narrow[512];
    size_t i = 0;
    for (; name[i] != 0 && i + 1 < sizeof narrow; ++i)
        narrow[i] = name[i] < 0x80 ? char(name[i]) : '?';
    narrow[i] = 0;
    return isTemporaryFileName(narrow);
}
#endif

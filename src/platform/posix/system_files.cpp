#include "platform/system_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

const char* pathSeparators() {
    return "/";
}

std::string fileNameAsOpened(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int newFileMode() {
    // The mask can only be read by setting it: it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return int(0666 & ~mask);
}

int makeTemporaryFile(const char* prefix, std::string& path) {
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder && *folder ? folder : "/tmp") + "/substations-" + prefix + "-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return 0;
    ::close(fd);
    return 1;
}

int makeTemporaryFileForLibrary(std::string& path, std::string& forLibrary) {
    if (!makeTemporaryFile("ssx", path)) return 0;
    forLibrary = path;
    return 1;
}

std::string_view carriedFont(const char*) {
    return {};
}

// The page keeps no history folder yet: the data folder it shows lives in the
// page's memory, and only the data files themselves go to where it came
// from, so a history kept here would vanish with the page. The history sees
// that no such folder is kept (ENOSYS) and keeps quiet about it.
#include <unistd.h>

#include <cerrno>

#include "platform/file_common.h"
#include "platform/files.h"

int makeFolderAtPath(const std::string&, bool*) {
    errno = ENOSYS;
    return 0;
}

int removeFolderAtPath(const std::string&) {
    errno = ENOSYS;
    return 0;
}

int listFolderAtPath(const std::string&, std::vector<std::string>& names) {
    names.clear();
    errno = ENOSYS;
    return 0;
}

namespace file_system {

bool seekOpenFile(int fd, long long offset) {
    return ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
}

}  // namespace file_system

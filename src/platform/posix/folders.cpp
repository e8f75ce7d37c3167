// Folders on a POSIX file system, for the history's folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_common.h"
#include "platform/files.h"

// Makes, removes and lists folders and sets the read position of an open file, each on top of one
// system call, with the reason for a failure left in errno.
int makeFolderAtPath(const std::string& path, bool* made) {
    if (made) *made = false;
    if (::mkdir(path.c_str(), 0755) == 0) {
        if (made) *made = true;
        return 1;
    }
    // A name already taken counts as success only when it is a folder, or a link to one since stat
    // follows links; `made` stays false then.
    if (errno != EEXIST) return 0;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return 1;
    errno = ENOTDIR;
    return 0;
}

int removeFolderAtPath(const std::string& path) {
    return ::rmdir(path.c_str()) == 0 ? 1 : 0;
}

int listFolderAtPath(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) return 0;
    // readdir gives null at the end and on an error alike; only errno, cleared here, tells them
    // apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    // Kept because closedir may change errno.
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0 ? 1 : 0;
}

namespace file_system {

bool seekOpenFile(int fd, long long offset) {
    return ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
}

}  // namespace file_system

#include "support/small_volume.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SmallVolume::SmallVolume(const std::filesystem::path& folder) {
    if (const char* given = std::getenv("SUBSTATIONS_FULL_DISK_FOLDER")) {
        path = given;
        return;
    }
    if (::geteuid() != 0) {
        why = "mounting a small file system needs root";
        return;
    }
    path = folder / "disk";
    std::filesystem::create_directory(path);
    if (::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0) {
        why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallVolume::~SmallVolume() {
    if (mounted_) ::umount2(path.c_str(), MNT_DETACH);
}

bool SmallVolume::remount(const char* options) {
    if (!mounted_) {
        why = "needs the test's own tmpfs";
        return false;
    }
    if (::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV, options) != 0) {
        why = std::string("cannot mount the tmpfs again: ") + std::strerror(errno);
        return false;
    }
    return true;
}

size_t SmallVolume::fill() {
    std::FILE* f = std::fopen("filler", "wb");
    if (f == nullptr) return 0;
    std::setvbuf(f, nullptr, _IONBF, 0);
    static const char block[4096] = {};
    size_t total = 0;
    for (size_t chunk : {sizeof block, size_t(1)}) {
        while (std::fwrite(block, 1, chunk, f) == chunk) total += chunk;
        std::clearerr(f);
    }
    std::fclose(f);
    return total;
}
#endif

#pragma once
// A FAT image in a folder of the build folder, mounted read-write through
// fusefat while a benchmark runs: a USB stick's file system, without hard
// links. `why` says what was missing where none could be mounted (no
// /dev/fuse, no fusefat, no dosfstools).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline bool isMounted(const std::filesystem::path& point) {
    std::ifstream mounts("/proc/mounts");
    std::string device, where;
    std::string rest;
    while (mounts >> device >> where && std::getline(mounts, rest)) {
        if (where == point.string()) return true;
    }
    return false;
}

class FatImage {
  public:
    FatImage() {
        std::string pattern = (std::filesystem::current_path() / "fat-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            why = "cannot make a folder for the image";
            return;
        }
        folder_ = pattern;
        point = folder_ / "mnt";
        std::filesystem::create_directory(point);
        const std::string image = (folder_ / "fat.img").string();
        if (!std::filesystem::exists("/dev/fuse")) {
            why = "/dev/fuse is missing";
        } else if (std::system(("truncate -s 64M '" + image + "' && mkfs.vfat '" + image +
                                "' >/dev/null 2>&1")
                                   .c_str()) != 0) {
            why = "mkfs.vfat (dosfstools) could not make the image";
        } else if (std::system(
                       ("fusefat -o rw+ '" + image + "' '" + point.string() + "' >/dev/null 2>&1")
                           .c_str()) != 0 ||
                   !isMounted(point)) {
            why = "fusefat could not mount the image";
        }
    }
    ~FatImage() {
        if (isMounted(point)) {
            if (std::system(("fusermount -u '" + point.string() + "' 2>/dev/null").c_str()) != 0 &&
                std::system(("fusermount -u -z '" + point.string() + "' 2>/dev/null").c_str()) !=
                    0) {
                std::fprintf(stderr, "could not unmount %s\n", point.string().c_str());
            }
        }
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path point;
    std::string why;  // empty when mounted

  private:
    std::filesystem::path folder_;
};

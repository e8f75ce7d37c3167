#pragma once
// A small volume to fill up for the full-disk tests: a tmpfs of 256 KB
// mounted in a folder of the test (root only), or the empty folder on a small
// volume mounted beforehand that SUBSTATIONS_FULL_DISK_FOLDER names (a FAT
// image, say). POSIX only.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class SmallVolume {
  public:
    // Mounts (or takes the given folder) under `folder`; `why` says why not.
    explicit SmallVolume(const std::filesystem::path& folder);
    ~SmallVolume();
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    // Writes a file "filler" in the current folder until the file system
    // refuses another byte; the bytes written.
    static size_t fill();
    // The test's own tmpfs mounted again with other options ("size=256k,
    // nr_inodes=16,mode=0755"); false, with `why`, where the volume is not
    // the test's own or the system refuses.
    bool remount(const char* options);

    std::filesystem::path path;
    std::string why;  // empty when the volume is there

  private:
    bool mounted_ = false;
};

// A fixture (Base: the test's own, a SystemTest) whose data folder is a
// small volume, entered for the test; the test is skipped where none can be
// had.
template <typename Base>
class OnSmallVolume : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        volume_ = std::make_unique<SmallVolume>(this->folder);
        if (!volume_->why.empty()) GTEST_SKIP() << volume_->why;
        disk_ = volume_->path;
        std::filesystem::current_path(disk_);
    }
    void TearDown() override {
        std::filesystem::current_path(this->folder);
        volume_.reset();
        Base::TearDown();
    }
    static size_t fill() { return SmallVolume::fill(); }

    std::unique_ptr<SmallVolume> volume_;
    std::filesystem::path disk_;
};

#pragma once
// The fuzz targets' data file: the file exists in a scratch folder, so the
// readers find it as they find a real one, but every read of it answers with
// the bytes of the current input, straight from memory. The readers run
// whole, from the existence check to the close, at memory speed.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

class MemoryFileOps : public FileOps {
  public:
    // Makes a scratch folder the current directory and puts an empty file of
    // the given name there; installs this object below the data files.
    void install(const char* fileName) {
        char folder[] = "/tmp/substations-fuzz-XXXXXX";
        if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) std::abort();
        std::FILE* f = std::fopen(fileName, "wb");
        if (f == nullptr) std::abort();
        std::fclose(f);
        setFileOps(this);
    }
    void setInput(const uint8_t* data, size_t size) {
        data_ = data;
        size_ = size;
        position_ = 0;
    }
    int openFiles() const { return open_; }

    // The file itself is opened, so that the file layer's checks of what it
    // opened (a regular file, not a FIFO or a device) see a real one.
    int open(const char* path, int, int) override {
        position_ = 0;
        fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0) ++open_;
        return fd_;
    }
    long read(int fd, void* buffer, size_t length) override {
        if (fd != fd_) std::abort();
        const size_t n = length < size_ - position_ ? length : size_ - position_;
        if (n) std::memcpy(buffer, data_ + position_, n);
        position_ += n;
        return long(n);
    }
    int close(int fd) override {
        if (fd != fd_) std::abort();
        --open_;
        fd_ = -1;
        return ::close(fd);
    }
    // The readers never write; a target that did would be a fault.
    long write(int, const void*, size_t) override { std::abort(); }

  private:
    int fd_ = -1;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
    int open_ = 0;
};

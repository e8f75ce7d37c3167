// A worker is a fork of this process, which holds what the work needs
// already. It writes its result to a file that nobody else can reach: made
// and removed at once, open only to this process and its workers.
#include "platform/worker_processes.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/system_files.h"

struct Worker::State {
    pid_t pid = -1;
    int fd = -1;
};

namespace {

int privateFile() {
    std::string path;
    if (!makeTemporaryFile("sse", path)) return -1;
    const int fd = ::open(path.c_str(), O_RDWR);
    ::unlink(path.c_str());
    return fd;
}

bool writeAllTo(int fd, const std::string& data) {
    for (size_t at = 0; at < data.size();) {
        const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

bool readAllFrom(int fd, std::string& data) {
    data.clear();
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        data.append(buffer, size_t(n));
    }
}

}  // namespace

Worker::Worker() : state_(std::make_unique<State>()) {}
Worker::~Worker() = default;
Worker::Worker(Worker&&) noexcept = default;
Worker& Worker::operator=(Worker&&) noexcept = default;

bool Worker::start(const WorkerSlice&, const SliceWork& work) {
    State& w = *state_;
    w.fd = privateFile();
    if (w.fd < 0) return false;
    w.pid = ::fork();
    if (w.pid == 0) {
        std::string result;
        const bool ok = work(result) && writeAllTo(w.fd, result);
        ::_exit(ok ? 0 : 1);
    }
    if (w.pid < 0) {
        ::close(w.fd);
        w.fd = -1;
        return false;
    }
    return true;
}

bool Worker::finish(std::string& result) {
    State& w = *state_;
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool done = WIFEXITED(status) && WEXITSTATUS(status) == 0 && readAllFrom(w.fd, result);
    ::close(w.fd);
    w.fd = -1;
    w.pid = -1;
    return done;
}

size_t processorCount() {
    return size_t(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

bool workerSlice(WorkerSlice&) {
    return false;
}

bool handBackWorkerResult(const std::string&) {
    return false;
}

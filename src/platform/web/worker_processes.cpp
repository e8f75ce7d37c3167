// A page has no processes to share work out among: no worker is ever had,
// and the caller does each slice itself.
#include "platform/worker_processes.h"

struct Worker::State {};

Worker::Worker() : state_(std::make_unique<State>()) {}
Worker::~Worker() = default;
Worker::Worker(Worker&&) noexcept = default;
Worker& Worker::operator=(Worker&&) noexcept = default;

bool Worker::start(const WorkerSlice&, const SliceWork&) {
    return false;
}

bool Worker::finish(std::string&) {
    return false;
}

size_t processorCount() {
    return 1;
}

bool workerSlice(WorkerSlice&) {
    return false;
}

bool handBackWorkerResult(const std::string&) {
    return false;
}

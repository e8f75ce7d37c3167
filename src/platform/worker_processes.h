#pragma once
// Work shared out among processes that run at once, about one a processor.
// Each worker is given a slice of a list that the program has in hand before
// it starts them, does it, and hands back its result as bytes; the program
// waits for them and takes the results in its own order.
//
// What a worker is differs by system. On POSIX systems it is a copy of this
// process (fork): it holds everything this process holds already and runs
// the work it is given, then ends. On Windows, which makes no copies of a
// process, it is this program started again with the same command line,
// told its slice through its environment: it reads its input as its parent
// did, asks workerSlice() what it is to do and hands its result back with
// handBackWorkerResult(). The fingerprint lets such a worker tell that what
// it read is what its parent held, and refuse the slice when it is not.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What a worker is to do: `count` items from `first`, and a fingerprint of
// what those items hold.
struct WorkerSlice {
    size_t first = 0;
    size_t count = 0;
    uint64_t fingerprint = 0;
};

// The slice's work where the worker is a copy of this process: its result
// into `result`; false when it failed.
using SliceWork = std::function<bool(std::string& result)>;

class Worker {
  public:
    Worker();
    ~Worker();
    Worker(Worker&&) noexcept;
    Worker& operator=(Worker&&) noexcept;

    // Starts a worker on the slice. Output buffered by this process should
    // be flushed first, so that a copy of it does not write it twice. False
    // when no worker could be had: nothing runs then, and the caller may do
    // the slice itself.
    bool start(const WorkerSlice& slice, const SliceWork& work);
    // Waits until the started worker has ended. True with its result when it
    // ended well and its result could be read.
    bool finish(std::string& result);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// How many processors the machine has, at least 1.
size_t processorCount();

// In a worker started again: the slice it was given. False in the program the
// user started, and always where workers are copies of their parent.
bool workerSlice(WorkerSlice& slice);

// In a worker started again: hands its result to the program that started
// it. True when it was handed.
bool handBackWorkerResult(const std::string& result);

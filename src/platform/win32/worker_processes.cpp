// Windows has no fork: a worker is this program started again with the same
// command line, told through its environment which slice to do, for which
// fingerprint, and into which file of the temporary folder its result goes.
// It reads its input as this process did and does that slice only.
#include "platform/worker_processes.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/system_files.h"
#include "platform/win32/win32_names.h"

struct Worker::State {
    HANDLE process = nullptr;
    std::string path;  // UTF-8
};

namespace {

constexpr const wchar_t* SLICE_VARIABLE = L"SUBSTATIONS_EXPORT_PART";

// The slice and the result's file that this process was started for.
bool givenSlice(WorkerSlice& slice, std::string& path) {
    std::wstring value(32768, L'\0');
    const DWORD n = GetEnvironmentVariableW(SLICE_VARIABLE, value.data(), DWORD(value.size()));
    if (n == 0 || n >= value.size()) return false;
    value.resize(n);
    const std::string text = win32::narrow(value);
    unsigned long long first = 0, count = 0, print = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%llu %llu %llx %n", &first, &count, &print, &used) < 3 ||
        used <= 0)
        return false;
    slice = {size_t(first), size_t(count), uint64_t(print)};
    path = text.substr(size_t(used));
    return true;
}

// A new empty file of the system's temporary folder, for a worker's result.
std::string resultFile() {
    std::string path;
    return makeTemporaryFile("sse", path) ? path : "";
}

}  // namespace

Worker::Worker() : state_(std::make_unique<State>()) {}
Worker::~Worker() = default;
Worker::Worker(Worker&&) noexcept = default;
Worker& Worker::operator=(Worker&&) noexcept = default;

bool Worker::start(const WorkerSlice& slice, const SliceWork&) {
    State& w = *state_;
    w.path = resultFile();
    if (w.path.empty()) return false;
    char job[64];
    std::snprintf(job, sizeof job, "%zu %zu %llx ", slice.first, slice.count,
                  static_cast<unsigned long long>(slice.fingerprint));
    const std::wstring exe = win32::programPath();
    std::wstring commandLine = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const bool started =
        SetEnvironmentVariableW(SLICE_VARIABLE, win32::widen(job + w.path).c_str()) &&
        CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &info);
    SetEnvironmentVariableW(SLICE_VARIABLE, nullptr);
    if (!started) {
        fileOps().unlink(w.path.c_str());
        return false;
    }
    CloseHandle(info.hThread);
    w.process = info.hProcess;
    return true;
}

bool Worker::finish(std::string& result) {
    State& w = *state_;
    WaitForSingleObject(w.process, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(w.process, &code);
    CloseHandle(w.process);
    w.process = nullptr;
    const bool done = code == 0 && file_common::readWhole(w.path, result);
    fileOps().unlink(w.path.c_str());
    return done;
}

size_t processorCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

bool workerSlice(WorkerSlice& slice) {
    std::string path;
    return givenSlice(slice, path);
}

bool handBackWorkerResult(const std::string& result) {
    WorkerSlice slice;
    std::string path;
    return givenSlice(slice, path) &&
           replaceFileAtPath(path, result.data(), result.size(), 0600) != 0;
}

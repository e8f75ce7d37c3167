// Running another program on Windows. DOS programs (.com) do not run on
// 64-bit Windows, so a viewer named readme.com is first looked for as
// readme.exe beside it; without one, the .com file is a program of another
// system (PROGRAM_NOT_RUNNABLE_HERE), as is anything that is not a Windows
// executable by its first bytes. Batch files are never started, since
// cmd.exe would interpret the file name handed to them. The arguments are
// quoted so that the program's C library splits them back exactly as given.
#include "platform/process.h"

#include <windows.h>
// The console's mouse flag, a name the input events use too.
#undef DOUBLE_CLICK

#include <cstdio>
#include <cwctype>

#include "platform/backend.h"
#include "platform/win32/win32_names.h"

namespace {

// One argument as the C library's command-line parser reads it back.
std::wstring quoted(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : a) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

std::wstring windowsPath(const std::string& utf8) {
    std::wstring p = win32::widen(utf8);
    for (wchar_t& c : p)
        if (c == L'/') c = L'\\';
    return p;
}

bool endsWithCom(const std::wstring& p) {
    if (p.size() < 4) return false;
    std::wstring tail = p.substr(p.size() - 4);
    for (wchar_t& c : tail) c = wchar_t(std::towlower(c));
    return tail == L".com";
}

bool isFile(const std::wstring& p) {
    const DWORD a = GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An argument that is a file of the data folder must be one Windows can
// hold there, so that a device name (CON, AUX...) never reaches the program.
bool argumentAllowed(const std::string& a) {
    std::string_view name(a);
    if (name.substr(0, 2) == "./") name.remove_prefix(2);
    return win32::isPlainFileName(name);
}

// Whether the file begins as a Windows executable does ("MZ").
bool looksLikeWindowsProgram(const std::wstring& p) {
    std::FILE* f = _wfopen(p.c_str(), L"rb");
    if (f == nullptr) return false;
    char magic[2] = {};
    const bool ok = std::fread(magic, 1, 2, f) == 2 && magic[0] == 'M' && magic[1] == 'Z';
    std::fclose(f);
    return ok;
}

BOOL CALLBACK closeWindowOf(HWND window, LPARAM process) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == DWORD(process)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

ProgramRun runProgramAndWait(const std::string& program,
                             const std::vector<std::string>& arguments) {
    std::wstring path = windowsPath(program);
    if (endsWithCom(path)) {
        const std::wstring exe = path.substr(0, path.size() - 4) + L".exe";
        if (isFile(exe)) path = exe;
    }
    if (!isFile(path)) return PROGRAM_NOT_STARTED;
    if (endsWithCom(path) || !looksLikeWindowsProgram(path)) return PROGRAM_NOT_RUNNABLE_HERE;
    // A file of the data folder that Windows cannot hold under its name is
    // not handed on: the caller shows it itself, or says why it cannot.
    for (const auto& a : arguments)
        if (!argumentAllowed(a)) return PROGRAM_NOT_RUNNABLE_HERE;

    std::wstring commandLine = quoted(path);
    for (const auto& a : arguments) commandLine += L" " + quoted(windowsPath(a));

    // The program and whatever it starts belong to one job, which ends with
    // them all when the program has to be stopped.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &info)) {
        const DWORD error = GetLastError();
        if (job) CloseHandle(job);
        return error == ERROR_BAD_EXE_FORMAT || error == ERROR_EXE_MACHINE_TYPE_MISMATCH
                   ? PROGRAM_NOT_RUNNABLE_HERE
                   : PROGRAM_NOT_STARTED;
    }
    if (job) AssignProcessToJobObject(job, info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);

    bool asked = false;
    bool ended = true;
    DWORD askedAt = 0;
    while (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
        if (!asked && backend().quitRequested()) {
            EnumWindows(closeWindowOf, LPARAM(info.dwProcessId));
            asked = true;
            askedAt = GetTickCount();
        }
        if (asked && GetTickCount() - askedAt > DWORD(QUIT_GRACE_MS)) {
            if (job) TerminateJobObject(job, 1);
            TerminateProcess(info.hProcess, 1);
            WaitForSingleObject(info.hProcess, 500);
            ended = false;
            break;
        }
        backend().idle(20);
    }
    // A viewer that ended by itself may say that it found nowhere to show
    // the text.
    DWORD exitCode = 0;
    const bool showedNothing = ended && GetExitCodeProcess(info.hProcess, &exitCode) &&
                               exitCode == DWORD(PROGRAM_SHOWED_NOTHING_STATUS);
    CloseHandle(info.hProcess);
    if (job) CloseHandle(job);
    return showedNothing ? PROGRAM_SHOWED_NOTHING : PROGRAM_RAN;
}

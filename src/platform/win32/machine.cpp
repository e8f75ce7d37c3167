// The machine on Windows: the computer's and the account's names, the
// processes by their ids, the MachineGuid that Windows keeps for the
// machine, and the user's settings folder, %APPDATA%\substations.
#include "platform/machine.h"

#include <shlobj.h>
#include <windows.h>

#include <string>

#include "platform/file_names.h"
#include "platform/machine_identity.h"
#include "platform/win32/win32_names.h"

namespace machine_system {

// The PC as it is called, so that a user told of another PC's copy knows it.
std::string hostName() {
    static std::string host;
    if (host.empty()) {
        // The network's name of the PC keeps its case and its dashes; the
        // short NetBIOS name (GetComputerNameW) has neither.
        wchar_t buffer[256] = {};
        DWORD size = 256;
        if (GetComputerNameExW(ComputerNameDnsHostname, buffer, &size) && buffer[0] != 0)
            host = file_names::plainName(win32::narrow(buffer));
        size = MAX_COMPUTERNAME_LENGTH + 1;
        if (host.empty() && GetComputerNameW(buffer, &size) && buffer[0] != 0)
            host = file_names::plainName(win32::narrow(buffer));
        if (host.empty()) host = "host";
    }
    return host;
}

std::string accountName() {
    wchar_t buffer[257] = {};
    DWORD size = 257;
    return GetUserNameW(buffer, &size) ? file_names::plainName(win32::narrow(buffer))
                                       : std::string();
}

void waitMs(int milliseconds) {
    Sleep(DWORD(milliseconds));
}

long currentProcessId() {
    return long(GetCurrentProcessId());
}

bool processRuns(long pid) {
    if (pid <= 0) return false;
    if (DWORD(pid) == GetCurrentProcessId()) return true;
    const HANDLE p =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (p == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool runs = WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
    CloseHandle(p);
    return runs;
}

long long processStartTime(long pid) {
    const HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (p == nullptr) return 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool ok = GetProcessTimes(p, &created, &exited, &kernel, &user) != 0;
    CloseHandle(p);
    return ok ? (long long)((unsigned long long)created.dwHighDateTime << 32 |
                            created.dwLowDateTime)
              : 0;
}

std::string systemIdentity() {
    wchar_t value[128] = {};
    DWORD size = sizeof value;
    // The 64-bit view, which a 32-bit program would otherwise not see.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                     RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    std::string identity;
    return machineIdentityIn(win32::narrow(value), identity) ? identity : std::string();
}

std::string settingsFolder() {
    wchar_t* roaming = nullptr;
    std::wstring folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK)
        folder = roaming;
    CoTaskMemFree(roaming);
    if (folder.empty()) {
        const wchar_t* appdata = _wgetenv(L"APPDATA");
        if (appdata == nullptr || *appdata == 0) return {};
        folder = appdata;
    }
    folder += L"\\substations";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    return win32::narrow(folder);
}

const char* name() {
    return "windows";
}

}  // namespace machine_system

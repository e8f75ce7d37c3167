// The machine on Windows: the MachineGuid that Windows keeps for it, and the
// user's settings folder, %APPDATA%\substations.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "platform/machine_identity.h"
#include "platform/win32/win32_names.h"

namespace machine_system {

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
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK) folder = roaming;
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

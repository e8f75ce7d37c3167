// The start on Windows. The program is a desktop program: it has no console
// of its own, so --help and --version go to the console of the program that
// started it (cmd.exe, PowerShell), and a start that cannot go on is told in a
// message box. The command line is read as UTF-16. The folder used last time
// is kept in %APPDATA%\substations\folder.txt, one line of UTF-8; the folder
// chooser is the system's own (the file dialog in its folder mode).
#include "platform/start_folder.h"

#include <windows.h>
// After windows.h, which they build on.
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdlib>
#include <cwchar>

#include "platform/files.h"
#include "platform/win32/win32_names.h"

namespace {

const wchar_t* const TITLE = L"Схема электрических цепей";

// Long paths and paths with a drive or a share work alike with the "\\?\"
// form; a relative path is made full first.
std::wstring fullPath(const std::string& utf8) {
    const std::wstring wide = win32::widen(utf8);
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return wide;
    std::wstring out(n, L'\0');
    const DWORD m = GetFullPathNameW(wide.c_str(), n, out.data(), nullptr);
    out.resize(m);
    return out;
}

bool isRedirected(HANDLE h) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

bool writeHandle(HANDLE h, const std::string& utf8) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode)) {
        // A console shows UTF-16 whatever its code page (866 on a Russian one).
        const std::wstring wide = win32::widen(utf8);
        DWORD written = 0;
        return WriteConsoleW(h, wide.data(), DWORD(wide.size()), &written, nullptr) != 0;
    }
    DWORD written = 0;
    return WriteFile(h, utf8.data(), DWORD(utf8.size()), &written, nullptr) != 0;
}

std::wstring settingsFile() {
    wchar_t* roaming = nullptr;
    std::wstring out;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK) out = roaming;
    CoTaskMemFree(roaming);
    if (out.empty()) {
        const wchar_t* appdata = _wgetenv(L"APPDATA");
        if (appdata == nullptr || *appdata == 0) return L"";
        out = appdata;
    }
    return out + L"\\substations\\folder.txt";
}

std::wstring canonical(const std::wstring& path) {
    std::wstring p = path;
    while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
    for (wchar_t& c : p) {
        if (c == L'/') c = L'\\';
    }
    CharUpperBuffW(p.data(), DWORD(p.size()));
    return p;
}

class ComStart {
  public:
    ComStart()
        : started_(SUCCEEDED(
              CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComStart() {
        if (started_) CoUninitialize();
    }
    ComStart(const ComStart&) = delete;
    ComStart& operator=(const ComStart&) = delete;

  private:
    bool started_;
};

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
    std::vector<std::string> out;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return out;
    for (int i = 1; i < count; ++i) out.push_back(win32::narrow(wide[i]));
    LocalFree(wide);
    return out;
}

bool writeToConsole(const std::string& utf8, bool toError) {
    HANDLE h = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (isRedirected(h) || (h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)))
        return writeHandle(h, utf8);
    // A desktop program has no console of its own; the one it was started
    // from, if any, is borrowed for the text.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return false;
    // The prompt was already written when the console's program went on
    // without waiting; a new line keeps the text off it.
    const bool ok = writeHandle(console, "\r\n" + utf8);
    CloseHandle(console);
    return ok;
}

namespace {
UINT consoleCodePage = 0;
void restoreConsoleCodePage() {
    SetConsoleOutputCP(consoleCodePage);
}
}  // namespace

void showUtf8OnConsole() {
    DWORD mode = 0;
    const bool console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
                         GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
    if (!console || GetConsoleOutputCP() == CP_UTF8) return;
    consoleCodePage = GetConsoleOutputCP();
    if (SetConsoleOutputCP(CP_UTF8)) std::atexit(restoreConsoleCodePage);
}

void showStartupMessage(const std::string& utf8) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (isRedirected(error)) {
        writeHandle(error, "substations: " + utf8 + "\n");
        return;
    }
    MessageBoxW(nullptr, win32::widen(utf8).c_str(), TITLE,
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void showWindowFailure(const std::string& utf8) {
    showStartupMessage(utf8);
}

FolderState folderState(const std::string& path) {
    if (path.empty()) return FolderState::MISSING;
    const std::wstring wide = fullPath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED ? FolderState::UNREADABLE : FolderState::MISSING;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FolderState::NOT_A_FOLDER;
    WIN32_FIND_DATAW found;
    HANDLE listing = FindFirstFileW((wide + L"\\*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) return FolderState::UNREADABLE;
    FindClose(listing);
    return FolderState::USABLE;
}

bool enterFolder(const std::string& path) {
    return SetCurrentDirectoryW(fullPath(path).c_str()) != 0;
}

std::string currentFolder() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return "";
    std::wstring out(n, L'\0');
    out.resize(GetCurrentDirectoryW(n, out.data()));
    return win32::narrow(out);
}

bool sameFolder(const std::string& a, const std::string& b) {
    return canonical(fullPath(a)) == canonical(fullPath(b));
}

bool folderHasRegister(const std::string& path) {
    // The file system finds the name whatever its case.
    const DWORD attributes = GetFileAttributesW((fullPath(path) + L"\\stations.x").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderHasData(const std::string& path) {
    if (folderHasRegister(path)) return true;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((fullPath(path) + L"\\*.emp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool any = false;
    do {
        any = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
              isSchemeFileName(win32::narrow(found.cFileName));
    } while (!any && FindNextFileW(search, &found));
    FindClose(search);
    return any;
}

bool startFolderChosenByUser(const std::string&) {
    // A console's folder, a shortcut's working folder and the folder a file
    // manager starts the program in cannot be told apart.
    return false;
}

std::string rememberedFolder() {
    const std::wstring file = settingsFile();
    if (file.empty()) return "";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    char buffer[65536];
    DWORD length = 0;
    const BOOL ok = ReadFile(h, buffer, sizeof buffer, &length, nullptr);
    CloseHandle(h);
    if (!ok) return "";
    std::string text(buffer, length);
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.erase(end);
    return text;
}

bool rememberFolder(const std::string& path) {
    const std::wstring file = settingsFile();
    if (file.empty() || path.find_first_of("\r\n") != std::string::npos) return false;
    CreateDirectoryW(file.substr(0, file.rfind(L'\\')).c_str(), nullptr);
    // Saved as the data files are: a crash leaves the old file or the new one.
    const std::string line = path + "\r\n";
    return replaceFileAtPath(win32::narrow(file), line.data(), line.size(), 0600) == 1;
}

ChooserAnswer chooseFolderNatively(const std::string& question, const std::string& start,
                                   std::string& chosen) {
    ComStart com;
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
        return ChooserAnswer::NO_CHOOSER;
    DWORD options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(win32::widen(question).c_str());
    if (!start.empty() && folderState(start) == FolderState::USABLE) {
        IShellItem* folder = nullptr;
        if (SUCCEEDED(SHCreateItemFromParsingName(fullPath(start).c_str(), nullptr,
                                                  IID_PPV_ARGS(&folder)))) {
            dialog->SetFolder(folder);
            folder->Release();
        }
    }
    ChooserAnswer answer = ChooserAnswer::CANCELLED;
    const HRESULT shown = dialog->Show(nullptr);
    if (SUCCEEDED(shown)) {
        IShellItem* item = nullptr;
        if (SUCCEEDED(dialog->GetResult(&item))) {
            wchar_t* path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                chosen = win32::narrow(path);
                answer = ChooserAnswer::CHOSEN;
            }
            CoTaskMemFree(path);
            item->Release();
        }
    } else if (shown != HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
        answer = ChooserAnswer::NO_CHOOSER;
    }
    dialog->Release();
    return answer;
}

ChooserAnswer askNatively(const std::string& question) {
    const int answer = MessageBoxW(nullptr, win32::widen(question).c_str(), TITLE,
                                   MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
    if (answer == 0) return ChooserAnswer::NO_CHOOSER;
    return answer == IDYES ? ChooserAnswer::CHOSEN : ChooserAnswer::CANCELLED;
}

ChooserAnswer tellNatively(const std::string& text) {
    return MessageBoxW(nullptr, win32::widen(text).c_str(), TITLE,
                       MB_OK | MB_ICONWARNING | MB_SETFOREGROUND) == 0
               ? ChooserAnswer::NO_CHOOSER
               : ChooserAnswer::CHOSEN;
}

#include "export/export_fonts.h"

#ifdef _WIN32

#include <fontconfig/fontconfig.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <shlobj.h>

#include <string>

namespace {

// fontconfig and FreeType open files by names in the ANSI code page. A
// folder that the code page cannot spell is given by its short name, which
// every code page can.
std::string ansiPath(const std::wstring& path) {
    BOOL lost = FALSE;
    const auto convert = [&lost](const std::wstring& wide) {
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr,
                                          0, nullptr, &lost);
        std::string out(size_t(n > 0 ? n : 1), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out.data(), n, nullptr,
                            &lost);
        out.resize(out.find('\0'));
        return out;
    };
    std::string ansi = convert(path);
    if (!lost) return ansi;
    std::wstring shortName(32768, L'\0');
    const DWORD n = GetShortPathNameW(path.c_str(), shortName.data(), DWORD(shortName.size()));
    if (n == 0 || n >= shortName.size()) return ansi;
    shortName.resize(n);
    return convert(shortName);
}

std::wstring fontFolder() {
    std::wstring exe(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size()));
    exe.resize(n);
    const size_t slash = exe.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring(L".") : exe.substr(0, slash)) + L"\\fonts";
}

// The folder of fontconfig's cache of the fonts, made where it is missing:
// in the user's local application data, beside the program's own settings.
// Empty where there is none.
std::string cacheFolder() {
    wchar_t* local = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local) != S_OK) {
        CoTaskMemFree(local);
        return "";
    }
    std::wstring folder = std::wstring(local) + L"\\substations";
    CoTaskMemFree(local);
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\fontconfig";
    CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD a = GetFileAttributesW(folder.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY) == 0) return "";
    return ansiPath(folder);
}

std::string xmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

}  // namespace

int16_t useExportFonts(std::string& error) {
    // A configuration of the one folder, without the system's fonts, with a
    // cache of what fontconfig reads from them.
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) {
        error = reinterpret_cast<const char*>(u8"шрифты не загружены: не хватает памяти");
        return 0;
    }
    std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" +
                      xmlText(ansiPath(fontFolder())) + "</dir>\n";
    const std::string cache = cacheFolder();
    if (!cache.empty()) xml += "<cachedir>" + xmlText(cache) + "</cachedir>\n";
    xml += "</fontconfig>\n";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse);
    FcConfigSetCurrent(config);
    const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    FcConfigDestroy(config);
    if (!found) {
        error = reinterpret_cast<const char*>(
            u8"нет шрифтов: папка fonts со шрифтами DejaVu должна лежать рядом с "
            u8"substations-export.exe, как в архиве программы");
        return 0;
    }
    return 1;
}

#else

int16_t useExportFonts(std::string&) {
    return 1;
}

#endif

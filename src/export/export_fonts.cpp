#include "export/export_fonts.h"

#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/system_files.h"

namespace {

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
    const BundledFonts fonts = bundledFonts();
    if (fonts.folder.empty()) return 1;  // the desktop's, as fontconfig finds them
    // A configuration of the one folder, without the system's fonts, with a
    // cache of what fontconfig reads from them.
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) {
        error = reinterpret_cast<const char*>(u8"шрифты не загружены: не хватает памяти");
        return 0;
    }
    std::string xml =
        "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + xmlText(fonts.folder) + "</dir>\n";
    if (!fonts.cacheFolder.empty())
        xml += "<cachedir>" + xmlText(fonts.cacheFolder) + "</cachedir>\n";
    xml += "</fontconfig>\n";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse);
    FcConfigSetCurrent(config);
    const FcFontSet* found = FcConfigGetFonts(config, FcSetSystem);
    const bool any = found != nullptr && found->nfont > 0;
    FcConfigDestroy(config);
    if (!any) {
        error = reinterpret_cast<const char*>(
            u8"нет шрифтов: папка fonts со шрифтами DejaVu должна лежать рядом с "
            u8"substations-export.exe, как в архиве программы");
        return 0;
    }
    return 1;
}

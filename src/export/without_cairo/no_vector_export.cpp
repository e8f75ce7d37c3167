// The exporter where the build has no Cairo (the Windows program): PNG and
// CSV of a scheme work as everywhere; SVG, PDF, the paper sheets, the
// album, the journal of changes and the marked pictures are refused with a
// message, and nothing is written.
#include <cstdio>

#include "export/album.h"
#include "export/scheme_history.h"
#include "export/vector_export.h"
#include "platform/utf8_literal.h"

int16_t renderVectorPicture(const ExportOptions& options, const PictureGeometry&, std::string&,
                            std::string& error) {
    error = std::string(options.format == ExportFormat::Svg ? "SVG" : "PDF") +
            " is not available in this build (it has no Cairo); PNG and CSV are";
    return 0;
}

int runAlbum(const ExportOptions&, std::FILE* errors) {
    std::fputs(
        "substations-export: --album is not available in this build; "
        "PNG and CSV of single schemes are\n",
        errors);
    return 1;
}

int runJournal(const ExportOptions&, std::FILE* errors) {
    std::fputs(u8s(u8"substations-export: журнал изменений в этой сборке не пишется (нет Cairo)\n"),
               errors);
    return 1;
}

int16_t olderSchemeState(const ExportOptions&, Scheme&, std::string&, std::string&,
                         std::string& error) {
    error = u8s(u8"изменения на рисунке в этой сборке не отмечаются (нет Cairo)");
    return 0;
}

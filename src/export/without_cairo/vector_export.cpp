// SVG and PDF where the build has no Cairo (the Windows program): the
// formats are refused with a message, PNG and CSV work as everywhere.
#include "export/vector_export.h"

int16_t renderSvg(const PictureGeometry&, ExportPalette, std::string&, std::string& error) {
    error = "SVG is not available in this build (it has no Cairo); PNG and CSV are";
    return 0;
}

int16_t renderPdf(const PictureGeometry&, ExportPalette, std::string&, std::string& error) {
    error = "PDF is not available in this build (it has no Cairo); PNG and CSV are";
    return 0;
}

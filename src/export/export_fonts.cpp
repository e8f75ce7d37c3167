// The desktop's fonts: fontconfig finds the families by name, as for every
// program of the desktop.
#include "export/export_fonts.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

int16_t useExportFonts(std::string&) {
    return 1;
}

void selectExportFont(cairo_t* cr, const char* family, bool bold, bool oblique) {
    cairo_select_font_face(cr, family, oblique ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

void releaseFontCaches() {
    // The font caches that the text filled are kept by Cairo and fontconfig
    // until they are told to let go.
    cairo_debug_reset_static_data();
    FcFini();
}

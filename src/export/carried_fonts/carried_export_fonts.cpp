// The fonts the exporter carries inside its own file (carriedFont): each face
// is read by FreeType from the bytes in memory and given to Cairo as a font
// face of its own. No font file, font folder or font cache is opened, so the
// text is the same wherever the exporter was unpacked, whatever the PC's
// fonts and code page. The faces live for the whole run; Cairo's static
// caches, whose reset would free them behind our back, are left alone.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "export/export_fonts.h"
#include "platform/system_files.h"
#include "platform/utf8_literal.h"

namespace {

struct Face {
    const char* family;
    bool bold, oblique;
    const char* file;  // as the desktop's fonts-dejavu packages name it
    cairo_font_face_t* face = nullptr;
};

// Every face the pictures use; the first stands in for any other.
Face faces[] = {
    {"DejaVu Sans", false, false, "DejaVuSans.ttf"},
    {"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Condensed", false, true, "DejaVuSansCondensed-Oblique.ttf"},
    {"DejaVu Sans Mono", false, false, "DejaVuSansMono.ttf"},
    {"DejaVu Sans Mono", true, false, "DejaVuSansMono-Bold.ttf"},
};

FT_Library library = nullptr;
bool loaded = false;

}  // namespace

int16_t useExportFonts(std::string& error) {
    if (loaded) return 1;
    // Cairo, linked statically on Windows, sets up its locks when its first
    // surface is made; a font face made before any would wait on a lock that
    // was never set up.
    cairo_surface_destroy(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        error = u8s(u8"шрифты не загружены: не хватает памяти");
        return 0;
    }
    for (Face& f : faces) {
        if (f.face != nullptr) continue;
        const std::string_view bytes = carriedFont(f.file);
        FT_Face ft = nullptr;
        if (bytes.empty() ||
            FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               FT_Long(bytes.size()), 0, &ft) != 0) {
            error = std::string(u8s(u8"в substations-export.exe нет шрифта ")) + f.file +
                    u8s(u8": программа собрана неполной");
            return 0;
        }
        f.face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    }
    loaded = true;
    return 1;
}

void selectExportFont(cairo_t* cr, const char* family, bool bold, bool oblique) {
    std::string error;
    if (!useExportFonts(error)) return;  // told before the first text
    cairo_font_face_t* chosen = faces[0].face;
    for (const Face& f : faces)
        if (std::strcmp(f.family, family) == 0 && f.bold == bold && f.oblique == oblique)
            chosen = f.face;
    cairo_set_font_face(cr, chosen);
}

void releaseFontCaches() {}

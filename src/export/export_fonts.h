#pragma once
// The fonts of the vector pictures' text. On Linux they are the desktop's,
// found by fontconfig as every program finds them. On Windows the exporter
// carries its own inside its file and hands them to Cairo from memory: the
// pictures depend neither on what the PC has installed nor on the folder the
// exporter was unpacked in, and no font file or font cache is ever opened.
#include <cstdint>
#include <string>

typedef struct _cairo cairo_t;

// Checks, before the first text, that the fonts can be had: 1, or 0 with a
// message when they cannot.
int16_t useExportFonts(std::string& error);

// Makes one of the exporter's fonts the one `cr` draws text with:
// "DejaVu Sans" upright or bold, "DejaVu Sans Condensed" oblique,
// "DejaVu Sans Mono" upright or bold.
void selectExportFont(cairo_t* cr, const char* family, bool bold, bool oblique);

// Lets go of the font caches that text on the surfaces filled, once those
// surfaces are gone.
void releaseFontCaches();

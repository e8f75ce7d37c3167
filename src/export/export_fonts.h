#pragma once
// The fonts of the vector pictures' text. On Linux they are the desktop's,
// found by fontconfig as every program finds them. On Windows the exporter
// brings its own, in the folder "fonts" beside substations-export.exe, and
// they are the only ones it looks at: the pictures do not depend on what the
// PC has installed.

#include <cstdint>
#include <string>

// Makes the exporter's fonts the ones Cairo's text is drawn with, before the
// first text and again after releaseFontCaches has let go of them. 1, or 0
// with a message when they are not there.
int16_t useExportFonts(std::string& error);

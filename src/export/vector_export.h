#pragma once
// The scheme as a vector picture through Cairo: SVG or PDF.
#include <cstdint>
#include <string>

#include "export/export_options.h"
#include "export/export_picture.h"

// The file's bytes for the scheme in memory, drawn in the geometry that
// preparePicture set. 1, or 0 with a message.
int16_t renderSvg(const PictureGeometry& geometry, ExportPalette palette, std::string& out,
                  std::string& error);
int16_t renderPdf(const PictureGeometry& geometry, ExportPalette palette, std::string& out,
                  std::string& error);

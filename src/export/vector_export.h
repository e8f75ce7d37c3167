#pragma once
// The scheme as a vector picture through Cairo: SVG or PDF.
#include <cstdint>
#include <string>

#include "export/export_fonts.h"
#include "export/export_options.h"
#include "export/export_picture.h"
#include "export/sheet.h"

typedef struct _cairo_surface cairo_surface_t;

// The file's bytes for the scheme in memory, drawn in the geometry that
// preparePicture set: the picture's own size, or with `paper` a sheet with
// the picture fitted onto it and `block` in its corner. 1, or 0 with a
// message.
// `framed` puts the frame and the main inscription on the sheet; a PDF
// carries `info` as its document information.
int16_t renderSvg(const PictureGeometry& geometry, ExportPalette palette, std::string& out,
                  std::string& error, const Paper* paper = nullptr,
                  const TitleBlock* block = nullptr, bool framed = false);
int16_t renderPdf(const PictureGeometry& geometry, ExportPalette palette, std::string& out,
                  std::string& error, const Paper* paper = nullptr,
                  const TitleBlock* block = nullptr, bool framed = false,
                  const DocumentInfo* info = nullptr);

// Sets a PDF surface's document information.
void setDocumentInfo(cairo_surface_t* surface, const DocumentInfo& info);

// The picture that `options` ask for, SVG or PDF, on a sheet with the
// title block of the scheme file when they name a paper. 1, or 0 with a
// message. Builds without Cairo refuse here.
int16_t renderVectorPicture(const ExportOptions& options, const PictureGeometry& geometry,
                            std::string& out, std::string& error);

// Draws the scheme in memory onto a sheet of a PDF being written: the
// picture where `layout` puts it, and the title block. The labels and the
// block are text.
void drawSchemeSheet(cairo_t* cr, const PictureGeometry& geometry, ExportPalette palette,
                     const SheetLayout& layout, const TitleBlock& block);

#pragma once
// The album: every scheme of a data folder in one file, in the register's
// order -- a PDF with a sheet for each substation, or one CSV of all the
// characteristics cards.
#include <cstdio>

#include "export/export_options.h"

// The exit status when the album was written but the schemes of some
// substations could not be read (a substation without a scheme file is not
// drawn yet, and no failure).
constexpr int STATUS_LEFT_OUT = 3;

// Writes the album that `options` ask for (album set; the format Pdf or
// Cards). Each scheme that could not be read gets a line in `errors`. 0, 1 with a
// message when no album was written, or STATUS_LEFT_OUT.
int runAlbum(const ExportOptions& options, std::FILE* errors);

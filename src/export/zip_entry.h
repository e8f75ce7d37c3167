#pragma once
// One file of a zip archive in memory, read and replaced: for what a library
// writes into an archive and offers no setting for (the program a workbook
// names in docProps/app.xml).
#include <cstdint>
#include <string>

// The file `name` of the archive, inflated. 1, or 0 when the archive has no
// such file or it cannot be read.
int16_t readZipEntry(const std::string& zip, const std::string& name, std::string& content);

// Replaces the file `name` of the archive by `content`, deflated, keeping
// every other file's bytes and the order of all. 1, or 0 with the archive
// unchanged when it has no such file or is not one this reads (one disk,
// without zip64).
int16_t replaceZipEntry(std::string& zip, const std::string& name, const std::string& content);

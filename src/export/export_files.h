#pragma once
// The files of substations-export: the scheme it reads and the file it
// writes. Paths are the desktop's, as given on the command line.
#include <cstdint>
#include <string>

// Reads a scheme file into the scheme in memory. Unlike the editor, a
// missing file is an error here, and the file is only read, so a read-only
// scheme can be exported. 1, or 0 with a message naming the file.
int16_t readSchemeFile(const std::string& path, std::string& error);

// Replaces `path` by `data` atomically: a temporary file beside it is
// written, flushed and renamed over it, so the old file stays whole until
// the new one is complete, and nothing is left behind on failure. A new
// file gets the usual permissions; a replaced one keeps its own. 1, or 0
// with a message naming the file.
int16_t replaceOutputFile(const std::string& path, const std::string& data, std::string& error);

// Whether the exporter may write `path`: never a file the program keeps in
// a data folder, and not a file that exists read-only (no write permission
// for anyone, as the program itself counts it, also when run as root).
// 1, or 0 with a message.
int16_t outputAllowed(const std::string& path, std::string& error);

// Reads at most `capacity` bytes of the file at `path` through the file
// layer; what is not a regular file is not opened. 1, or 0 with errno.
int16_t readFileAtPath(const std::string& path, std::string& out, size_t capacity);

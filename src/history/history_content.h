#pragma once
// What a data file holds, as the history compares it: the register's rows
// (number and name of each substation) and the scheme's four tables, without
// the bytes that mean nothing (the register's view fields, the slots after
// its last row, what stands after a text field's zero). A missing file holds
// what an empty one does: a register without substations, a scheme without
// objects, so that the first save of an empty scheme is no change.
#include <cstdint>
#include <string>
#include <string_view>

#include "scheme/scheme.h"
#include "shell/station_table.h"

enum class DataFileKind { REGISTER, SCHEME, OTHER };

// By the name the program gives the file: "stations.x", "N.emp" (any case).
DataFileKind dataFileKind(std::string_view name);

// The content of a file's bytes (`exists` false: no file). A file that does
// not read as its kind is its bytes as they are.
std::string contentOf(DataFileKind kind, std::string_view bytes, bool exists);
// A 64-bit check sum of a content (FNV-1a, eight bytes a step).
uint64_t contentDigest(std::string_view content);

// The tables of a file's bytes, as the program reads them. False for bytes
// that do not read (a malformed file).
bool schemeFromBytes(std::string_view bytes, Scheme& out);
bool registerFromBytes(std::string_view bytes, StationTable& out);

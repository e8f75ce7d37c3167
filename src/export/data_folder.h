#pragma once
// What substations-export reads from a data folder besides a scheme: the
// register (for the substations' names and their order), the network's
// name, and the file names the program keeps there.
#include <cstdint>
#include <string>

#include "export/sheet.h"
#include "shell/station_table.h"

// The folder a path lies in ("." for a bare name).
std::string folderOfPath(const std::string& path);

// The path of the file `name` in `folder`, found whatever its case as the
// program finds it; "" when there is none.
std::string findInFolder(const std::string& folder, const std::string& name);

// The number that a scheme file is named after (7 for ".../7.emp"), or -1.
int schemeNumber(const std::string& path);

// Whether a file name is one the program keeps in a data folder: a scheme
// (N.emp), the register, the instruction list or the viewer, in any case.
bool isDataFileName(const std::string& path);

// Reads the folder's register. 1, or 0 with a message.
int16_t readRegister(const std::string& folder, StationTable& table, std::string& error);

// The title block of a scheme file's sheet: the network of its folder, the
// substation the register names by the file's number, and the file's date.
TitleBlock titleBlockOf(const std::string& schemePath);

// The same, for a row of a register already read.
TitleBlock titleBlockOf(const std::string& schemePath, const std::string& networkLine,
                        const StationRecord* station);

// The network's title line of a folder, UTF-8.
std::string networkLineOf(const std::string& folder);

// "7  ПС 110/10 Северная": a register row's number and name, UTF-8.
std::string stationLabel(const StationRecord& station);

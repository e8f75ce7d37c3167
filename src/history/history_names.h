#pragma once
// The names of the history's files, all of them DOS names (eight characters,
// a dot and three), so that the folder goes through FAT, a zip and Windows
// and the old DOS program never looks at it:
//   history/              the folder, in the data folder
//   history/settings.txt  how long versions are kept (history_retention.h)
//   history/stations.txt  the record of the register's changes
//   history/7.txt         the record of 7.emp's changes
//   history/st-00012.x    the register as record 12 of stations.txt left it
//   history/7-000012.emp  scheme 7 as record 12 of 7.txt left it
// A version's number fills the name's eight characters; a number too long
// for them is written in base 36 (digits and capitals).
#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* HISTORY_FOLDER_NAME = "history";
constexpr const char* HISTORY_SETTINGS_NAME = "settings.txt";

// The record file and the version files of a data file ("stations.x",
// "N.emp"); empty for a name that has no history.
std::string recordFileName(std::string_view dataFileName);
std::string versionFileName(std::string_view dataFileName, int32_t number);
// The data file whose record file this is ("7.txt" is "7.emp"), or empty.
std::string dataFileOfRecordFile(std::string_view recordFile);

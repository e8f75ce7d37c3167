#pragma once
// This copy's version of a data file that another version replaced while
// this copy worked on it: kept beside the file under a name of the DOS
// rule that says it is a conflict copy, NAME.cNN (7.c01 for 7.emp,
// stations.c01 for stations.x), which no look-up takes for a scheme or a
// register, and which the tidying after copies that are gone and the
// setting aside of unowned schemes never touch. The user compares it with
// the file and keeps what is right.
#include <string>
#include <string_view>

#include "platform/file_common.h"
#include "platform/files.h"

namespace conflict_copy {

constexpr int MAX_COPIES = 99;

// The name of conflict copy `number` (1 to MAX_COPIES) of a data file: the
// part of its name before the last dot, cut to eight characters, then
// ".c" and two digits.
std::string nameFor(std::string_view dataName, int number);
bool isConflictCopy(std::string_view name);

// Gives the file `from` (one of ours, beside the data file at `place`) the
// first free conflict copy name there, never over a file of any case of
// that name: a link where the file system makes them (`from` then goes,
// unless `leaveFrom`), else a rename. The name it got (as the file system
// spells it), or empty when none could be had (all taken, or the folder
// takes no new name); `from` stays then.
std::string keep(const file_system::Place& place, const std::string& from, bool leaveFrom = false);

// The conflicts of this session, by the data file's key (dataFileKey).
void record(const std::string& key, const SaveConflict& conflict);

}  // namespace conflict_copy

// A new read of the name, or of every name, forgets its conflict.
void forgetConflict(const std::string& key);
void forgetConflicts();

#pragma once
// The short summary a record gives of a change, in Russian (code page 866),
// worked out from the tables of the two states: for a scheme what came, went,
// moved or changed among its elements, lines, buses, labels and cards; for
// the register which substations were added, renamed or deleted.
#include <string>
#include <string_view>

#include "history/history_content.h"
#include "scheme/scheme_diff.h"

// What a record of a register found changed says first when the register
// shares no substation with the one the history knew: the history was
// brought from another data folder.
extern const char* const OTHER_REGISTER_NOTE;

std::string schemeSummary(const SchemeDiff& diff);
std::string registerSummary(const StationTable& then, const StationTable& now);

// The summary of the change from one file's bytes to another's (`beforeExists`
// false: there was no file). Empty when the tables hold the same.
std::string changeSummary(DataFileKind kind, std::string_view before, bool beforeExists,
                          std::string_view after, bool afterExists);

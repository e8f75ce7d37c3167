#pragma once
// The folder's journal of changes on the main screen (F7): every change of
// the register and of every scheme, newest first, with when, who, which
// substation and what. Enter on a scheme's change shows that substation's
// scheme as the change left it beside today's; on a change of the register,
// the change in full.
#include <string>

#include "history/history_journal.h"

// The substation a change belongs to, as the journal names it: the register
// itself, the substation of the scheme by the register's row of that number,
// or the number alone for a scheme no row names.
std::string journalSubstationText(const JournalEntry& entry);

// The journal, until Esc; the main screen is drawn again after it.
void showFolderJournal();

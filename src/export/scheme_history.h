#pragma once
// What the exporter reads of a data folder's history of changes: the journal
// as a table, the state a scheme had at a moment or after a change (which a
// marked picture compares with the scheme file), and the last changes that a
// framed sheet's main inscription lists. The history itself is read by the
// history's own reader; nothing here writes to the data folder.
#include <cstdint>
#include <cstdio>
#include <string>

#include "export/cards_csv.h"
#include "export/export_options.h"
#include "export/sheet.h"
#include "history/history_journal.h"
#include "scheme/scheme.h"
#include "shell/station_table.h"

// Writes the journal that `options` ask for (format Journal): the changes of
// the data folder schemePath names, or of the one data file it names, oldest
// first, as CSV or a workbook. 0; 1 with a message when nothing was written;
// STATUS_LEFT_OUT when it was written but the history had something to tell
// (lines that could not be read, clocks that were wrong), which is told.
int runJournal(const ExportOptions& options, std::FILE* errors);

// The journal's table: its header, then a row for each change of `reading`
// from `sinceUtc` on (0: all), with the substations named as `stations`
// names them.
CardTable journalTable(const HistoryReading& reading, const StationTable& stations,
                       long long sinceUtc = 0);
// The columns of journalTable that hold whole numbers.
std::vector<bool> journalNumberColumns();

// The older state a marked picture compares the scheme file with, as
// `options` choose it (since set), and the legend's line that says since
// when, UTF-8. 1 with `then` filled; 0 with a message when the history has
// no such state or it cannot be read. What the history could not read on the
// way goes to `note` (UTF-8, empty when nothing).
int16_t olderSchemeState(const ExportOptions& options, Scheme& then, std::string& since,
                         std::string& note, std::string& error);

// Fills the change rows of a framed sheet's inscription from the last
// changes of the scheme file's history, the newest in the lowest row; rows
// the history has no change for stay empty, and so do all of them where the
// scheme has no history or it cannot be read.
void addChangeRows(TitleBlock& block, const std::string& schemePath);

// What could not be read of a history, UTF-8 on one line; empty when nothing.
std::string historyNoteUtf8(const HistoryReading& reading);

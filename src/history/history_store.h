#pragma once
// The history of the data folder's files, kept by the saves themselves: every
// time the program replaces the register or a scheme with other content, it
// keeps the version being replaced in the history folder and writes a record
// of when, who, on which PC and what changed. Only the copy that holds a data
// file's lock writes that file's history, in an order that a kill at any
// point, a full disk or a share that drops cannot turn into a lie:
//
//   1. a record left pending by a kill is settled first, and a change that
//      another program made since the last record goes on record as such;
//   2. the version being replaced is kept: a second name for the data file
//      in the history folder (a hard link, which costs no copy, since the
//      save then puts a new file in its place) or, where the file system
//      has no links, a copy of its bytes;
//   3. the record is written, flushed: pending;
//   4. the data file is replaced, as every save replaces it;
//   5. the outcome is added: landed, with the data file's time. A save that
//      does not land takes back what it added (the version, the record,
//      the history folder if it made it), so the history changes exactly
//      when the data does.
//
// A record left pending (a kill between 3 and 5) is settled by the next copy
// that holds the file's lock, by what the data file then holds: the new
// state or the old one. A version kept without its record (a kill between 2
// and 3) is given up by the same copy. A history that cannot be written (a
// history folder that is a file, read-only or on a full disk, a share that
// fails) never stops the data save: the data file is saved by its own rules,
// the user is told once a run when the save landed, and the next start
// records the change it finds as one made outside the program.
//
// The version of the newest state is the data file itself. A change that
// another program makes to it (the DOS program, a file copied in) is noticed
// and recorded, but the state it replaced is then not kept: nothing of this
// program saw it go.
#include <cstddef>
#include <string>

#include "shell/station_table.h"

class FileOps;

// The history's own file calls go through this object (the system's unless
// a test puts another in its place), apart from the data files' saves, so
// that either can be failed without the other.
void setHistoryFileOps(FileOps* ops);
FileOps& historyFileOps();

// Replaces the data file as replaceDataFile does (its result too), keeping
// the change on record when the content changes.
int replaceDataFileOnRecord(const char* name, const void* data, size_t length);
// Sets the data file aside as setDataFileAside does (its result too),
// recording that the file left the folder.
int setDataFileAsideOnRecord(const char* name, const char* asideName);
// Moves a file kept aside (`keptName`, holding `data`) back as the data
// file `name`, as setDataFileAside does (its result too), recording that the
// data file came back from it.
int takeDataFileBackOnRecord(const char* keptName, const char* name, const void* data,
                             size_t length);

// The editor has brought an earlier version of the data file back (its
// bytes, and when that version was made, "24.12.2026 20:43"): the next save
// that writes exactly those bytes says so in its record.
void noteVersionBroughtBack(const char* name, const std::string& bytes, const std::string& when);

// At the start, by a copy that writes the data: settles the records that
// kills left pending and records the changes that other programs made to the
// register (when this copy holds it) and to the schemes it names since the
// history last saw them. A scheme another copy has locked is left to it.
void settleHistory(const StationTable& stations, bool registerHeld);

// What went wrong with the history since it was last asked, to be told the
// user (code page 866, lines parted by "\n"); empty when nothing did. Each
// trouble is told once a run.
std::string takeHistoryProblem();
// Whether saves keep the history (they do unless told otherwise: the tool
// that makes the sample data folder keeps none).
void keepHistory(bool on);
// Forgets what this run has told and learnt, at the start of a run.
void resetHistoryRun();

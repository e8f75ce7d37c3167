#pragma once
// The window title of the main screen: the data folder, which the screen has
// no room for, and the program's name, in the one form of every title of the
// program ("what — program").
#include <cstdint>
#include <string>

// The data folder's own name (not its path) as the desktop writes it
// (UTF-8); "только просмотр" after it when another copy writes the register;
// on an empty register, what to press to begin and where the sample data
// folder of the installation is. Only the program's name when the folder
// cannot be had.
// Before the register is read (`registerRead` false) the hint is left out.
std::string dataFolderTitleText(bool registerRead = true);
// Puts that title on the window.
void showDataFolderTitle(bool registerRead = true);

// The title while the deletion of a substation is asked: its scheme number
// and name (code page 866).
std::string deleteQuestionTitleText(int16_t id, const char* name);
void showDeleteQuestionTitle(int16_t id, const char* name);
// The title while the folder's journal of changes is shown.
void showJournalTitle();

// A note in place of "только просмотр" (UTF-8), e.g. why the data are only
// shown; empty for none.
void setDataFolderTitleNote(const char* utf8);

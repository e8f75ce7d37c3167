#pragma once
// The window title of the main screen: the data folder, which the screen has
// no room for, and the program's name.
#include <string>

// The current directory as the desktop writes it (UTF-8), then the program's
// name; only the name when the directory cannot be had.
std::string dataFolderTitleText();
// Puts that title on the window.
void showDataFolderTitle();
// A note after the program's name (UTF-8), e.g. that the data are only
// shown; empty for none.
void setDataFolderTitleNote(const char* utf8);

#pragma once
// The window title of the main screen: the data folder, which the screen has
// no room for, and the program's name.
#include <string>

// The current directory as the desktop writes it (UTF-8), then the program's
// name; only the name when the directory cannot be had.
std::string dataFolderTitleText();
// Puts that title on the window.
void showDataFolderTitle();

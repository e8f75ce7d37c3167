#pragma once
// The name of the network whose substations the register holds, as the
// second line of the main screen's title names it: "электроподстанций
// Тарвенской ПЭС" unless the network gives its own. The exported sheets
// name the network the same way.
#include <string>

// The environment setting (UTF-8) and the file of the data folder (one
// line, UTF-8 or code page 866) that give the name.
constexpr const char* NETWORK_VARIABLE = "SUBSTATIONS_NETWORK";
constexpr const char* NETWORK_FILE = "network.txt";

// The title band is one screen row; the line ends a column short of the
// window's last cell, where writing would scroll the band.
constexpr size_t TITLE_LINE_WIDTH = 78;

// The name, code page 866, from the environment setting when it is set and
// not blank, else from the first line of the file's text (nullptr: no
// file), else the default.
std::string chooseNetworkName(const char* variable, const std::string* fileText);

// The name for the data folder, the current directory.
std::string networkName();

// The second title line for a name: the first word, two blanks and the
// name, cut to the band's width.
std::string networkTitleLine(const std::string& name);

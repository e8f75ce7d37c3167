#pragma once
// What tests look at in a folder: the names it holds, sorted, so that a
// listing compares with a list written in the test; and a folder emptied
// between the cases of one test.
#include <filesystem>
#include <string>
#include <vector>

// The names of everything in the folder, sorted; none for a folder that
// cannot be listed.
std::vector<std::string> folderNames(const std::filesystem::path& folder);

// The same, the history folder left out: the saves keep it, and the
// history's own tests look into it.
std::vector<std::string> dataFolderNames(const std::filesystem::path& folder);

// Removes everything in the folder; the folder itself stays.
void emptyFolder(const std::filesystem::path& folder);

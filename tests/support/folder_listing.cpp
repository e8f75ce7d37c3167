#include "support/folder_listing.h"

#include <algorithm>

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder, bool withHistory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored)) {
        if (!withHistory && e.path().filename() == "history" && e.is_directory(ignored)) continue;
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    return namesIn(folder, true);
}

std::vector<std::string> dataFolderNames(const std::filesystem::path& folder) {
    return namesIn(folder, false);
}

void emptyFolder(const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(e.path());
}

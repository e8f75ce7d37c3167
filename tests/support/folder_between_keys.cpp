#include "support/folder_between_keys.h"

#include <fstream>
#include <iterator>
#include <vector>

FolderFiles folderFiles(const std::filesystem::path& folder) {
    FolderFiles files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

size_t keysIn(std::string_view script) {
    std::vector<InputEvent> events;
    return parseInput(script, events) ? events.size() : 0;
}

FolderBetweenKeys::FolderBetweenKeys(ScriptedBackend& backend, std::filesystem::path folder,
                                     std::function<void(size_t key)> beforeKey)
    : backend_(backend) {
    backend_.onKeyRead(
        [this, folder = std::move(folder), beforeKey = std::move(beforeKey)](KeyCode) {
            looks_.push_back(folderFiles(folder));
            if (beforeKey) beforeKey(looks_.size() - 1);
        });
}

FolderBetweenKeys::~FolderBetweenKeys() {
    backend_.onKeyRead(nullptr);
}

const FolderFiles& FolderBetweenKeys::atKey(size_t key) const {
    static const FolderFiles none;
    return key < looks_.size() ? looks_[key] : none;
}

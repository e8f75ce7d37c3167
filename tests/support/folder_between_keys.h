#pragma once
// The data folder as the program leaves it each time it waits for a key:
// what a crash, a kill or a power cut at that moment would leave on the disk.
// A change that is written at once must be there at the next key, not only
// once the program has ended.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/scripted_backend.h"

// The plain files of a folder, by name, with their bytes.
using FolderFiles = std::map<std::string, std::string>;
FolderFiles folderFiles(const std::filesystem::path& folder);

// How many keys a script of parseInput's form holds.
size_t keysIn(std::string_view script);

// Looks at the folder whenever the program reads a key, through the
// back-end's key hook, which it holds while it lives. `beforeKey` runs after
// each look with the number of the key about to be handed over (from 0), for
// a test that arms a fault for what that key does.
class FolderBetweenKeys {
  public:
    FolderBetweenKeys(ScriptedBackend& backend, std::filesystem::path folder,
                      std::function<void(size_t key)> beforeKey = {});
    ~FolderBetweenKeys();
    FolderBetweenKeys(const FolderBetweenKeys&) = delete;
    FolderBetweenKeys& operator=(const FolderBetweenKeys&) = delete;

    // The folder when the program waited for key `key` of the script: after
    // it had done everything the keys before asked for. Empty when the
    // program never waited for that key.
    const FolderFiles& atKey(size_t key) const;
    size_t looks() const { return looks_.size(); }

  private:
    ScriptedBackend& backend_;
    std::vector<FolderFiles> looks_;
};

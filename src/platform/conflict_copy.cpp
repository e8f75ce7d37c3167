#include "platform/conflict_copy.h"

#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/cp866_literal.h"
#include "platform/files.h"

namespace {

std::map<std::string, SaveConflict> conflicts;

}  // namespace

namespace conflict_copy {

std::string nameFor(std::string_view dataName, int number) {
    const size_t dot = dataName.rfind('.');
    std::string base(dataName.substr(0, dot == std::string_view::npos ? dataName.size() : dot));
    if (base.empty()) base = "data";
    if (base.size() > 8) base.resize(8);
    char extension[8];
    std::snprintf(extension, sizeof extension, ".c%02d", number);
    return base + extension;
}

bool isConflictCopy(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot != 4) return false;
    const std::string_view e = name.substr(dot + 1);
    return (e[0] == 'c' || e[0] == 'C') && e[1] >= '0' && e[1] <= '9' && e[2] >= '0' &&
           e[2] <= '9' && !(e[1] == '0' && e[2] == '0');
}

std::string keep(const file_system::Place& place, const std::string& from, bool leaveFrom) {
    for (int k = 1; k <= MAX_COPIES; ++k) {
        const std::string name = nameFor(place.name, k);
        if (!findFileInFolder(place.folder, name).empty()) continue;
        const std::string path = place.prefix + name;
        if (fileOps().link(from.c_str(), path.c_str()) == 0) {
            if (!leaveFrom) fileOps().unlink(from.c_str());
            return name;
        }
        if (errno == EEXIST) continue;
        if (!file_common::noHardLinks(errno)) return {};
        // No links here: a rename, once nothing is seen under the name.
        FileLook look;
        if (fileOps().lookAt(path.c_str(), look) == 0) continue;
        if (errno != ENOENT) return {};
        if (fileOps().rename(from.c_str(), path.c_str()) == 0) return name;
        return {};
    }
    return {};
}

void record(const std::string& key, const SaveConflict& conflict) {
    conflicts[key] = conflict;
}

}  // namespace conflict_copy

void forgetConflict(const std::string& key) {
    conflicts.erase(key);
}

void forgetConflicts() {
    conflicts.clear();
}

std::string SaveConflict::writerText() const {
    if (!writerKnown) return {};
    return " (" + writer.user + ", ПК "_cp + writer.host + ")";
}

bool dataFileConflict(const char* name, SaveConflict* conflict) {
    const auto it = conflicts.find(file_names::dataFileKey(name));
    if (it == conflicts.end()) return false;
    if (conflict) *conflict = it->second;
    return true;
}

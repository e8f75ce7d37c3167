// The names the program makes (file_names.h).
#include "platform/file_names.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/machine_identity.h"

using namespace machine_system;

namespace file_names {

std::string temporaryName(const std::string& keptFor) {
    static unsigned counter = 0;
    std::string name = std::string(TEMP_PREFIX) + makerPart() + "-" + std::to_string(++counter);
    if (!keptFor.empty()) name += KEPT_MARK + keptFor;
    return name + std::string(TEMP_SUFFIX);
}

std::string foldedName(const char* name) {
    std::string key;
    for (const char* p = name; *p; ++p) key += char(foldCp866(uint8_t(*p)));
    return key;
}

std::string dataFileKey(const char* name) {
    std::error_code error;
    const std::u8string folder = std::filesystem::current_path(error).u8string();
    return std::string(folder.begin(), folder.end()) + '\n' + foldedName(name);
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string plainName(std::string_view name) {
    std::string plain;
    for (const char c : name) {
        if (plain.size() >= 64) break;
        plain += uint8_t(c) < 0x20 || c == 0x7F || c == '/' || c == '\\' ? '_' : c;
    }
    return plain;
}

bool parseMaker(std::string_view text, Maker& maker, bool withCounter) {
    if (withCounter) {
        const size_t dash = text.rfind('-');
        if (dash == std::string_view::npos || !allDigits(text.substr(dash + 1))) return false;
        text = text.substr(0, dash);
    }
    const size_t dash = text.rfind('-');
    const std::string_view pid = dash == std::string_view::npos ? text : text.substr(dash + 1);
    if (!allDigits(pid) || pid.size() > 9) return false;
    maker.pid = std::atol(std::string(pid).c_str());
    maker.host = dash == std::string_view::npos ? "" : std::string(text.substr(0, dash));
    maker.tag.clear();
    // A host name has no MACHINE_MARK: what follows the last one is the tag.
    const size_t mark = maker.host.rfind(MACHINE_MARK);
    if (mark != std::string::npos) {
        maker.tag = maker.host.substr(mark + 1);
        maker.host.resize(mark);
    }
    return true;
}

std::string makerPart() {
    return hostName() + MACHINE_MARK + machineTag() + "-" + std::to_string(currentProcessId());
}

bool madeHere(const Maker& maker) {
    return !maker.tag.empty() && maker.host == hostName() && maker.tag == machineTag();
}

}  // namespace file_names

using namespace file_names;

bool isTemporaryFileName(const char* name) {
    const std::string_view n(name);
    return n.size() > TEMP_PREFIX.size() + TEMP_SUFFIX.size() &&
           n.substr(0, TEMP_PREFIX.size()) == TEMP_PREFIX &&
           n.substr(n.size() - TEMP_SUFFIX.size()) == TEMP_SUFFIX;
}

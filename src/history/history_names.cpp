#include "history/history_names.h"

#include "history/history_content.h"

namespace {

// "stations" for the register, the number for a scheme.
std::string stemOf(std::string_view name) {
    switch (dataFileKind(name)) {
        case DataFileKind::REGISTER:
            return "stations";
        case DataFileKind::SCHEME:
            return std::string(name.substr(0, name.find('.')));
        default:
            return {};
    }
}

std::string inBase(int32_t number, int base, size_t width) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text;
    for (uint32_t n = uint32_t(number); n > 0; n /= uint32_t(base))
        text.insert(text.begin(), digits[n % uint32_t(base)]);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace

std::string recordFileName(std::string_view dataFileName) {
    const std::string stem = stemOf(dataFileName);
    return stem.empty() ? std::string() : stem + ".txt";
}

std::string versionFileName(std::string_view dataFileName, int32_t number) {
    const DataFileKind kind = dataFileKind(dataFileName);
    if (kind == DataFileKind::OTHER || number < 0) return {};
    const std::string tag = kind == DataFileKind::REGISTER ? "st" : stemOf(dataFileName);
    const size_t width = 8 - tag.size() - 1;
    std::string digits = inBase(number, 10, width);
    // Past what the width holds in decimal, base 36; past that, the number
    // goes round: a name given again is told from its first owner by the
    // check sum the record keeps.
    if (digits.size() > width) digits = inBase(number, 36, width);
    if (digits.size() > width) digits = digits.substr(digits.size() - width);
    return tag + "-" + digits + (kind == DataFileKind::REGISTER ? ".x" : ".emp");
}

std::string dataFileOfRecordFile(std::string_view recordFile) {
    std::string name(recordFile);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (name.size() < 5 || name.substr(name.size() - 4) != ".txt") return {};
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string data = stem == "stations" ? "stations.x" : stem + ".emp";
    return dataFileKind(data) == DataFileKind::OTHER ? std::string() : data;
}

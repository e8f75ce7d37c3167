#include "history/history_content.h"

#include <cstring>
#include <vector>

namespace {

bool equalsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Zeroes what stands after a text field's zero, so that leftovers do not
// count.
void clearAfterZero(char* field) {
    const size_t n = strnlen(field, TEXT_FIELD_SIZE);
    std::memset(field + n, 0, TEXT_FIELD_SIZE - n);
}

uint16_t countAt(std::string_view bytes, size_t at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// A scheme file's bytes, its tables as they stand, with the text fields'
// leftovers zeroed and what follows the last table left out: the bytes the
// program would write for the tables it reads. Empty for a file that does
// not read as a scheme. The file's layout is walked in place, without
// building the tables, since every save takes two of these.
bool normalScheme(std::string_view bytes, std::string& out) {
    static constexpr int sizes[4] = {ELEMENT_RECORD_SIZE, LINE_RECORD_SIZE, LABEL_RECORD_SIZE,
                                     CARD_RECORD_SIZE};
    static constexpr int capacities[4] = {MAX_ELEMENTS, MAX_LINES, MAX_LABELS, MAX_CARDS};
    size_t at = 0;
    size_t sections[4];
    for (int t = 0; t < 4; ++t) {
        if (bytes.size() - at < 2) return false;
        const int count = int16_t(countAt(bytes, at));
        if (count < 0 || count > capacities[t]) return false;
        sections[t] = at;
        at += 2 + size_t(count) * size_t(sizes[t]);
        if (at > bytes.size()) return false;
    }
    out.assign(bytes.substr(0, at));
    const auto clearFields = [&out](size_t section, int recordSize, size_t firstField, int fields) {
        const int count = int16_t(countAt(out, section));
        for (int i = 0; i < count; ++i) {
            char* record = out.data() + section + 2 + size_t(i) * size_t(recordSize);
            for (int f = 0; f < fields; ++f)
                clearAfterZero(record + firstField + size_t(f) * TEXT_FIELD_SIZE);
        }
    };
    clearFields(sections[2], LABEL_RECORD_SIZE, 4, 1);
    clearFields(sections[3], CARD_RECORD_SIZE, 2, CARD_LINES);
    return true;
}

}  // namespace

DataFileKind dataFileKind(std::string_view name) {
    if (equalsFolded(name, "stations.x")) return DataFileKind::REGISTER;
    const size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 5 ||
        !equalsFolded(name.substr(dot), ".emp"))
        return DataFileKind::OTHER;
    for (size_t i = 0; i < dot; ++i)
        if (name[i] < '0' || name[i] > '9') return DataFileKind::OTHER;
    return name[0] == '0' ? DataFileKind::OTHER : DataFileKind::SCHEME;
}

bool schemeFromBytes(std::string_view bytes, Scheme& out) {
    return decodeScheme(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), out) ==
           1;
}

bool registerFromBytes(std::string_view bytes, StationTable& out) {
    // A short file gives what it holds over an empty table, as the program
    // reads one; bytes after the image are not read.
    uint8_t image[STATION_FILE_SIZE] = {};
    std::memcpy(image, bytes.data(), std::min(bytes.size(), sizeof image));
    decodeStationTable(image, out);
    return out.count >= 0 && out.count <= MAX_STATIONS;
}

std::string contentOf(DataFileKind kind, std::string_view bytes, bool exists) {
    if (kind == DataFileKind::SCHEME) {
        if (!exists) return std::string(8, '\0');
        std::string content;
        return normalScheme(bytes, content) ? content : std::string(bytes);
    }
    if (kind == DataFileKind::REGISTER) {
        StationTable table{};
        if (exists && !registerFromBytes(bytes, table)) return std::string(bytes);
        if (!exists) table.count = 0;
        std::string content(1, char(table.count));
        for (int i = 0; i < table.count; ++i) {
            const StationRecord& row = table.rows[i];
            content += char(uint16_t(row.id) & 0xFF);
            content += char(uint16_t(row.id) >> 8);
            content.append(row.name, strnlen(row.name, STATION_NAME_SIZE));
            content += '\0';
        }
        return content;
    }
    return exists ? std::string(bytes) : std::string();
}

uint64_t contentDigest(std::string_view content) {
    // FNV-1a taken eight bytes at a step, little-endian whatever the
    // machine, then the bytes that are left: a scheme of 100 KB in some
    // twenty microseconds.
    uint64_t h = 14695981039346656037ULL ^ uint64_t(content.size());
    size_t i = 0;
    for (; i + 8 <= content.size(); i += 8) {
        uint64_t word = 0;
        for (int k = 7; k >= 0; --k) word = word << 8 | uint8_t(content[i + size_t(k)]);
        h = (h ^ word) * 1099511628211ULL;
        h ^= h >> 29;
    }
    for (; i < content.size(); ++i) h = (h ^ uint8_t(content[i])) * 1099511628211ULL;
    return h;
}

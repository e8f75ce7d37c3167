#include "export/data_folder.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "export/export_files.h"
#include "export/export_text.h"
#include "platform/files.h"
#include "platform/start_folder.h"
#include "platform/system_files.h"
#include "platform/utf8_literal.h"
#include "shell/network_name.h"
#include "shell/startup.h"

namespace {

bool isSeparator(char c) {
    return std::strchr(pathSeparators(), c) != nullptr;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of(pathSeparators());
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == ".") return name;
    return isSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

int16_t readSome(const std::string& path, std::string& out, size_t capacity) {
    return readFileAtPath(path, out, capacity);
}

std::string nameUtf8(const StationRecord& station) {
    return shownTextUtf8(
        std::string_view(station.name, strnlen(station.name, STATION_NAME_SIZE - 1)));
}

}  // namespace

std::string folderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of(pathSeparators());
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string findInFolder(const std::string& folder, const std::string& name) {
    const std::string exact = joined(folder, name);
    FileLook look;
    if (fileOps().lookAt(exact.c_str(), look) == 0) return exact;
    // Another spelling, found as the program finds its data files.
    return findFileInFolder(folder.empty() ? "." : folder, name);
}
int schemeNumber(const std::string& path) {
    const std::string name = baseName(path);
    const size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || dot > 5 ||
        ::strcasecmp(name.c_str() + dot, ".emp") != 0)
        return -1;
    int n = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n <= INT16_MAX ? n : -1;
}

int16_t readRegister(const std::string& folder, StationTable& table, std::string& error) {
    // Told as the program tells a folder it cannot open.
    if (const FolderState state = folderState(folder); state != FolderState::USABLE) {
        error = folderProblem(state, folder);
        return 0;
    }
    const std::string path = findInFolder(folder, "stations.x");
    if (path.empty()) {
        error = u8s(u8"в папке ") + folder + u8s(u8" нет списка подстанций stations.x");
        return 0;
    }
    std::string bytes;
    if (!readSome(path, bytes, STATION_FILE_SIZE)) {
        error = u8s(u8"не читается ") + path + ": " + systemErrorText(errno);
        return 0;
    }
    // A short register gives what it holds, as in the program.
    uint8_t image[STATION_FILE_SIZE] = {};
    std::memcpy(image, bytes.data(), bytes.size());
    decodeStationTable(image, table);
    if (table.count < 0 || table.count > MAX_STATIONS) {
        error =
            path + u8s(u8" — не список подстанций: в нём числится ") + std::to_string(table.count);
        table.count = 0;
        return 0;
    }
    return 1;
}

std::string networkLineOf(const std::string& folder) {
    const std::string path = findInFolder(folder, NETWORK_FILE);
    std::string text;
    const bool file = !path.empty() && readSome(path, text, 4096);
    return shownTextUtf8(
        networkTitleLine(chooseNetworkName(std::getenv(NETWORK_VARIABLE), file ? &text : nullptr)));
}

std::string stationLabel(const StationRecord& station) {
    const std::string name = nameUtf8(station);
    return std::to_string(station.id) + (name.empty() ? "" : "  " + name);
}

TitleBlock titleBlockOf(const std::string& schemePath, const std::string& networkLine,
                        const StationRecord* station) {
    TitleBlock block;
    block.networkLine = networkLine;
    const int number = schemeNumber(schemePath);
    if (station != nullptr) {
        block.station = u8s(u8"Подстанция ") + stationLabel(*station);
    } else if (number >= 0) {
        block.station = u8s(u8"Подстанция ") + std::to_string(number);
    }
    const std::string date = fileDate(schemePath);
    block.schemeLine = u8s(u8"Схема ") + baseName(schemePath);
    if (!date.empty()) block.schemeLine += u8s(u8" от ") + date;
    return block;
}

TitleBlock titleBlockOf(const std::string& schemePath) {
    const std::string folder = folderOfPath(schemePath);
    const int number = schemeNumber(schemePath);
    StationTable table{};
    std::string error;
    const StationRecord* station = nullptr;
    if (number >= 0 && readRegister(folder, table, error)) {
        for (int i = 0; i < table.count; ++i)
            if (table.rows[i].id == number) {
                station = &table.rows[i];
                break;
            }
    }
    return titleBlockOf(schemePath, networkLineOf(folder), station);
}

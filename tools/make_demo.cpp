// Makes the sample data folder: the register, the schemes of the sample
// substations, the instruction list and the instruction texts.
//
//   make_demo OUTPUT-FOLDER TEXTS-FOLDER
//
// The schemes and the register are written with the system's own modules, so
// they are byte for byte what the program itself would write. The
// instruction texts are kept in the repository as UTF-8 with Unix line ends
// (TEXTS-FOLDER) and written in code page 866 with DOS line ends, as the
// program and its viewer expect. Files of the folder that this tool does not
// make (the viewer readme.com) are left alone; scheme files of substations
// that no longer have a scheme are removed.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "demo_schemes.h"
#include "history/history_store.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "scheme/scheme.h"
#include "shell/station_table.h"

namespace fs = std::filesystem;

namespace {

struct Instruction {
    const char* fileName;  // at most 12 characters
    const char* title;     // code page 866, at most 30 characters
};

const Instruction INSTRUCTIONS[] = {
    {"trans.txt", "Вывод в ремонт трансформатора"_cp},
    {"shiny.txt", "Работы на сборных шинах 10 кВ"_cp},
    {"zazeml.txt", "Порядок наложения заземлений"_cp},
    {"osmotr.txt", "Осмотр подстанции"_cp},
};

bool writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) std::fprintf(stderr, "make_demo: cannot write %s\n", path.c_str());
    return bool(out);
}

// UTF-8 with LF (or CRLF) line ends to code page 866 with CRLF.
bool convertText(const fs::path& source, std::string& out) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_demo: cannot read %s\n", source.c_str());
        return false;
    }
    const std::string utf8((std::istreambuf_iterator<char>(in)), {});
    std::string text;
    if (!utf8ToCp866(utf8, text)) {
        std::fprintf(stderr, "make_demo: %s holds a character that code page 866 lacks\n",
                     source.c_str());
        return false;
    }
    out.clear();
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return true;
}

bool writeInstructions(const fs::path& texts) {
    std::string list;
    for (const Instruction& in : INSTRUCTIONS) {
        std::string text;
        if (!convertText(texts / in.fileName, text) || !writeBytes(in.fileName, text)) return false;
        char row[64];
        std::snprintf(row, sizeof row, "%-12s  %s\r\n", in.fileName, in.title);
        list += row;
    }
    return writeBytes("instruct.mnu", list);
}

bool writeRegister() {
    static StationTable table;
    std::memset(&table, 0, sizeof table);
    table.count = int16_t(DEMO_STATION_COUNT);
    table.visibleRows = 36;
    for (int i = 0; i < DEMO_STATION_COUNT; ++i) {
        table.rows[i].id = DEMO_STATIONS[i].id;
        std::strncpy(table.rows[i].name, DEMO_STATIONS[i].name, STATION_NAME_SIZE - 1);
    }
    stationTable = table;
    if (!saveStationTable()) {
        std::fprintf(stderr, "make_demo: cannot write stations.x\n");
        return false;
    }
    return true;
}

// Whether a file name is a scheme file's: digits and ".emp" in any case.
bool isSchemeFileName(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || name.size() - dot != 4) return false;
    for (size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return strcasecmp(name.c_str() + dot, ".emp") == 0;
}

bool writeSchemes() {
    // Old scheme files first, so that a substation whose drawing was dropped
    // opens empty again.
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        if (isSchemeFileName(entry.path().filename().string())) fs::remove(entry.path());
    }
    for (int i = 0; i < DEMO_STATION_COUNT; ++i) {
        if (!DEMO_STATIONS[i].draw) continue;
        DEMO_STATIONS[i].draw();
        const std::string file = schemeFileName(DEMO_STATIONS[i].id);
        if (!saveScheme(file.c_str())) {
            std::fprintf(stderr, "make_demo: cannot write %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo OUTPUT-FOLDER TEXTS-FOLDER\n");
        return 2;
    }
    const fs::path texts = fs::absolute(argv[2]);
    fs::create_directories(argv[1]);
    fs::current_path(argv[1]);
    // The sample folder is made, not edited: it carries no history.
    keepHistory(false);
    return writeRegister() && writeSchemes() && writeInstructions(texts) ? 0 : 1;
}

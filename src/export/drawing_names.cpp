#include "export/drawing_names.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "export/data_folder.h"
#include "export/export_text.h"
#include "export/scheme_history.h"
#include "platform/codepage.h"
#include "platform/system_files.h"
#include "platform/utf8_literal.h"
#include "shell/network_name.h"

namespace {

constexpr const char8_t* LABELS[SIGNATURE_ROLES] = {u8"Разраб.", u8"Пров.", u8"Т. контр.",
                                                    u8"Н. контр.", u8"Утв."};
constexpr const char8_t* ORGANISATION_KEY = u8"Организация";
// The built-in network's name as the organisation's box gives it.
constexpr const char8_t* DEFAULT_ORGANISATION = u8"Тарвенская ПЭС";

// A key without blanks and dots, its letters in lower case.
std::u32string keyForm(const std::string& utf8) {
    std::u32string out;
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == U' ' || c == U'.' || c == U'\t') continue;
        if (c >= U'А' && c <= U'Я') c += 0x20;
        if (c == U'Ё') c = U'ё';
        if (c >= U'A' && c <= U'Z') c += 0x20;
        out += c;
    }
    return out;
}

// A line of the file as UTF-8: a desktop's file is UTF-8, one from DOS
// code page 866, whose letters almost never read as UTF-8. The control
// characters come out as the screen shows them.
std::string lineUtf8(const std::string& line) {
    std::string cp866;
    bool high = false;
    for (char c : line) high = high || static_cast<unsigned char>(c) >= 0x80;
    if (!high || !utf8ToCp866(line, cp866)) cp866 = line;
    return shownTextUtf8(cp866);
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

int signatureRole(const std::string& keyUtf8) {
    const std::u32string key = keyForm(keyUtf8);
    for (int role = 0; role < SIGNATURE_ROLES; ++role)
        if (!key.empty() && key == keyForm(u8s(LABELS[role]))) return role;
    return -1;
}

const char* signatureLabel(int role) {
    return role >= 0 && role < SIGNATURE_ROLES ? u8s(LABELS[role]) : "";
}

DrawingNames drawingNamesOf(const char* variable, const std::string* fileText) {
    DrawingNames names;
    names.network = shownTextUtf8(chooseNetworkName(variable, fileText));
    // The title's name is a genitive ("электроподстанций Северных
    // электросетей"); the box needs the nominative, which only the folder
    // can give for a name of its own.
    if (names.network == shownTextUtf8(chooseNetworkName(nullptr, nullptr)))
        names.organisation = u8s(DEFAULT_ORGANISATION);
    if (fileText == nullptr) return names;
    std::string text = *fileText;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    size_t at = text.find('\n');  // the first line names the network
    while (at != std::string::npos && at < text.size()) {
        const size_t end = text.find('\n', at + 1);
        std::string line = text.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        at = end;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = lineUtf8(line.substr(0, colon));
        const std::string value = trimmed(lineUtf8(line.substr(colon + 1)));
        if (const int role = signatureRole(key); role >= 0)
            names.people[role] = value;
        else if (keyForm(key) == keyForm(u8s(ORGANISATION_KEY)))
            names.organisation = value;
    }
    return names;
}

DrawingNames drawingNamesOfFolder(const std::string& folder) {
    const std::string path = findInFolder(folder, NETWORK_FILE);
    std::string text;
    bool file = false;
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            // The file is a few lines; a larger one is read no further.
            text.resize(65536);
            in.read(text.data(), std::streamsize(text.size()));
            text.resize(size_t(in.gcount()));
            file = true;
        }
    }
    return drawingNamesOf(std::getenv(NETWORK_VARIABLE), file ? &text : nullptr);
}

std::string networkNameOf(const std::string& folder) {
    return drawingNamesOfFolder(folder).network;
}

void addInscription(TitleBlock& block, const DrawingNames& names, const std::string& schemePath,
                    int sheet, int sheets) {
    if (block.documentName.empty()) block.documentName = block.station;
    if (block.designation.empty()) block.designation = block.schemeLine;
    block.organisation = names.organisation;
    std::string date = fileDate(schemePath);
    if (date.size() == 10) date.erase(6, 2);  // DD.MM.YY in the narrow date cell
    block.date = date;
    for (int role = 0; role < SIGNATURE_ROLES; ++role) block.people[role] = names.people[role];
    block.sheet = sheet;
    block.sheets = sheets;
    if (!schemePath.empty()) addChangeRows(block, schemePath);
}

DocumentInfo schemeDocumentInfo(const TitleBlock& block, const DrawingNames& names,
                                const std::string& schemePath) {
    DocumentInfo info;
    const size_t slash = schemePath.find_last_of(pathSeparators());
    info.title =
        !block.station.empty() ? block.station : u8s(u8"Схема ") + schemePath.substr(slash + 1);
    // The double blank that parts the number from the name in the register's
    // rows is one blank in a title.
    for (size_t at; (at = info.title.find("  ")) != std::string::npos;) info.title.erase(at, 1);
    info.author = names.people[DRAWN_BY];
    info.subject = u8s(u8"Схема электроподстанции, ") + names.network;
    info.dateIso = fileDateIso(schemePath);
    return info;
}

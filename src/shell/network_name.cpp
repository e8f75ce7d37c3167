#include "shell/network_name.h"

#include <cstdlib>

#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"

namespace {

const char* const DEFAULT_NETWORK = "Тарвенской ПЭС"_cp;
const char* const TITLE_WORD = "электроподстанций  "_cp;

// One line of text: up to the first line end, control characters blanked,
// blanks at both ends taken off.
std::string oneLine(std::string text) {
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool hasHighBytes(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// A file written on the desktop is UTF-8, one brought from DOS code page
// 866. Text that reads as UTF-8 of characters the code page has is taken as
// UTF-8; code page 866 letters almost never do.
std::string fileLineCp866(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    text = oneLine(text);
    std::string converted;
    if (hasHighBytes(text) && utf8ToCp866(text, converted)) return converted;
    return text;
}

// A setting's characters that the code page lacks show as "?".
std::string utf8LineCp866(const std::string& text) {
    std::string out;
    for (char32_t c : decodeUtf8(oneLine(text))) {
        const int b = unicodeToCp866(c);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

}  // namespace

std::string chooseNetworkName(const char* variable, const std::string* fileText) {
    if (variable != nullptr) {
        const std::string name = utf8LineCp866(variable);
        if (!name.empty()) return name;
    }
    if (fileText != nullptr) {
        const std::string name = fileLineCp866(*fileText);
        if (!name.empty()) return name;
    }
    return DEFAULT_NETWORK;
}

std::string networkName() {
    std::string text;
    // Only a file that is there is opened, so a folder without one reads
    // nothing more than before.
    const bool file = dataFileExists(NETWORK_FILE) && readTextFile(NETWORK_FILE, text);
    return chooseNetworkName(std::getenv(NETWORK_VARIABLE), file ? &text : nullptr);
}

std::string networkTitleLine(const std::string& name) {
    std::string line = std::string(TITLE_WORD) + name;
    if (line.size() > TITLE_LINE_WIDTH) line.resize(TITLE_LINE_WIDTH);
    return line;
}

// What the start's folder look-ups of every system share.
#include "platform/start_folder.h"

#include <cctype>

bool isSchemeFileName(const std::string& name) {
    // A number of up to five digits and ".emp" in any case, as the register
    // names its schemes.
    const size_t dot = name.find('.');
    if (dot == 0 || dot > 5 || dot == std::string::npos || name.size() != dot + 4) return false;
    for (size_t i = 0; i < dot; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "emp";
}

// The names of the files the program keeps in a data folder, apart from the
// folder's reading so that every build of the exporter has them.
#include <strings.h>

#include <cctype>

#include "export/data_folder.h"
#include "shell/network_name.h"

namespace {

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool isDataFileName(const std::string& path) {
    const std::string name = baseName(path);
    const size_t dot = name.find('.');
    bool digits = dot != 0 && dot != std::string::npos;
    for (size_t i = 0; digits && i < dot; ++i)
        digits = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
    if (digits && ::strcasecmp(name.c_str() + dot, ".emp") == 0) return true;
    for (const char* data : {"stations.x", "instruct.mnu", "readme.com", NETWORK_FILE})
        if (::strcasecmp(name.c_str(), data) == 0) return true;
    return false;
}

#pragma once
// Running the export tool from a test: its exit status and what it wrote on
// the error stream, and the output of another program run on its files.
#include <cstdio>
#include <string>
#include <vector>

#include "export/export_command.h"

struct Outcome {
    int status;
    std::string errors;
};

inline Outcome runTool(std::vector<const char*> args) {
    std::FILE* errors = std::tmpfile();
    const int status = runExport(int(args.size()), args.data(), errors);
    std::rewind(errors);
    std::string text;
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, errors)) > 0) text.append(buffer, n);
    std::fclose(errors);
    return {status, text};
}

// What a shell command writes on its standard output.
inline std::string output(const std::string& command) {
    std::string text;
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    pclose(p);
    return text;
}

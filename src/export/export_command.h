#pragma once
// substations-export as a function: the arguments after the program's name
// in, the exit status out; messages go to `errors`.
#include <cstdio>

int runExport(int argc, const char* const* argv, std::FILE* errors);

#pragma once
// Running another program and waiting for it.
#include <string>
#include <vector>

// Starts `program` with the arguments, each passed as exactly one argument
// and never through a shell, in the current directory, and waits until it
// has ended. While it runs the window keeps being drawn and keys typed into it
// are dropped; when the user asks the program to quit meanwhile, the child is
// asked to end too. 1 when it could be started, 0 otherwise.
int runProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

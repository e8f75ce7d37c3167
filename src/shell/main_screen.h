#pragma once
// The program's home screen: the substation register and the instruction
// list side by side, and the key loop from which every other screen is
// reached.

// Runs the program: start-up, the key loop, the exit. Returns the exit status.
int runProgram();

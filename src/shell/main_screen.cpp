#include "shell/main_screen.h"

int runProgram() { return 0; }

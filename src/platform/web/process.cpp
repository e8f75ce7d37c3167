// A page starts no other programs: the instructions' viewer, a DOS program,
// is not runnable here, and the caller shows the text in its own viewer.
#include "platform/process.h"

ProgramRun runProgramAndWait(const std::string&, const std::vector<std::string>&) {
    return PROGRAM_NOT_RUNNABLE_HERE;
}

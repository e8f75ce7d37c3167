#include "platform/system_traits.h"

bool systemRunsPrograms() {
    return true;
}

// A folder of the file system, never a web server's.
bool dataFolderPublished() {
    return false;
}

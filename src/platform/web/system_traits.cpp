/*
 * Programs get a fixed no; publication is asked of webFolder() each call.
 */
#include "platform/system_traits.h"

#include "platform/web/web_files.h"

bool systemRunsPrograms() {
    return false;
}

bool dataFolderPublished() {
    return webFolder() == WebFolder::PUBLISHED;
}

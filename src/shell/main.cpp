// The program entry: the SDL back-end below the system, then the main screen.
#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_backend.h"
#include "shell/main_screen.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("substations %s\n", SUBSTATIONS_VERSION);
            return 0;
        }
        const bool help = std::strcmp(argv[1], "--help") == 0;
        std::FILE* out = help ? stdout : stderr;
        std::fprintf(out,
                     "Usage: substations\n"
                     "Keeps the register of substations and their single-line diagrams in the\n"
                     "current directory (stations.x, N.emp, instruct.mnu, readme.com).\n"
                     "  --help     show this text\n"
                     "  --version  show the version\n"
                     "Environment: SUBSTATIONS_ADAPTER=vga|ega|ega64|egamono|none, SUBSTATIONS_ZOOM=N\n");
        return help ? 0 : 2;
    }
    SdlBackend sdl;
    if (!sdl.open()) return 1;
    setBackend(&sdl);
    const int status = runProgram();
    setBackend(nullptr);
    return status;
}

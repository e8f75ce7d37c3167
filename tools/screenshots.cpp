// Pictures of the program's own screens, made by the program's own code: the
// screens run on the scripted back-end in a scratch copy of a data folder,
// and at the chosen key of a key script the current screen (text screen or
// graphics frame) is turned into pixels by the window's presenter and written
// as PNG.
//
//   screenshots docs DATA OUT      the main screen, the editor and a card for the README
//   screenshots schemes DATA OUT   the editor on every scheme of the register
//
// DATA is left as it is; the pictures do not depend on the date, the machine
// or the user, so running the tool again gives the same files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "export/png_writer.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/presenter.h"
#include "platform/scripted_backend.h"
#include "scheme/scheme.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"

namespace fs = std::filesystem;

namespace {

struct Shot {
    std::string keys;  // the whole script, in the text form of parseKeys
    int captureAtKey;  // the picture shows the screen as it is when this key (from 0) is read
    std::string file;  // the PNG's name in the output folder
};

// A scratch copy of the data folder, entered and removed again.
class ScratchFolder {
  public:
    explicit ScratchFolder(const fs::path& data) {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "substations-shots-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("screenshots: mkdtemp");
            std::exit(1);
        }
        path_ = pattern;
        fs::copy(data, path_, fs::copy_options::recursive);
        fs::current_path(path_);
    }
    ~ScratchFolder() {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

  private:
    fs::path previous_, path_;
};

bool writeCurrentScreen(const fs::path& file) {
    const PresentedSize size = presentedSize();
    std::vector<uint32_t> pixels(size_t(size.width) * size.height);
    // The blinking phase in which everything shows, the text cursor hidden.
    presentScreen(pixels.data(), size.width, size.height, size.width, true, false);
    if (!writePng(file.string(), size.width, size.height, pixels)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
}

// Runs `play` with the keys of the shot and writes the picture; false when
// the script did not reach its key or ran out of keys.
template <typename Play>
bool takeShot(const Shot& shot, const fs::path& out, Play play) {
    ScriptedBackend keys;
    bool ranOut = false;
    keys.onExhausted = [&](const std::string& message) {
        std::fprintf(stderr, "screenshots: %s: %s\n", shot.file.c_str(), message.c_str());
        ranOut = true;
    };
    int read = 0;
    bool written = false;
    keys.onKeyRead([&](KeyCode) {
        if (read++ == shot.captureAtKey) written = writeCurrentScreen(out / shot.file);
    });
    keys.pushKeys(shot.keys);
    setBackend(&keys);
    resetConsole();
    play();
    setBackend(nullptr);
    return written && !ranOut;
}

int docs(const fs::path& data, const fs::path& out) {
    ScratchFolder scratch(data);
    // The main screen with the bar on the first substation; the editor on
    // that substation's scheme with the cursor on the first transformer;
    // the transformer's characteristics card.
    const std::string toTransformer =
        "<Enter><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
        "<Right><Right><Right><Right><Right><Right><Right><Right><Right>";
    const std::vector<Shot> shots = {
        {"<Esc>", 0, "main_screen.png"},
        {toTransformer + "<Esc><Esc>", 20, "editor.png"},
        {toTransformer + "<Enter><Esc><Esc><Esc>", 21, "card.png"},
    };
    bool ok = true;
    for (const Shot& shot : shots) {
        ok = takeShot(shot, out, [] { runProgram(); }) && ok;
    }
    return ok ? 0 : 1;
}

int schemes(const fs::path& data, const fs::path& out) {
    ScratchFolder scratch(data);
    if (!loadStationTable()) {
        std::fprintf(stderr, "screenshots: the register cannot be read\n");
        return 1;
    }
    const StationTable table = stationTable;
    bool ok = true;
    for (int i = 0; i < table.count; ++i) {
        const std::string file = schemeFileName(table.rows[i].id);
        if (!fs::exists(file)) continue;
        char name[STATION_NAME_SIZE + 1] = {};
        std::snprintf(name, sizeof name, "%.20s", table.rows[i].name);
        const Shot shot = {"<Esc>", 0, fs::path(file).stem().string() + ".png"};
        ok = takeShot(shot, out, [&] { editScheme(name, file.c_str()); }) && ok;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: screenshots docs|schemes DATA-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string mode = argv[1];
    const fs::path data = fs::absolute(argv[2]);
    const fs::path out = fs::absolute(argv[3]);
    fs::create_directories(out);
    // The pictures show the standard VGA screen whatever the caller's setting.
    setenv("SUBSTATIONS_ADAPTER", "vga", 1);
    if (mode == "docs") return docs(data, out);
    if (mode == "schemes") return schemes(data, out);
    std::fprintf(stderr, "screenshots: unknown mode %s\n", argv[1]);
    return 2;
}

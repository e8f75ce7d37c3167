// The start on POSIX systems. The folder used last time is kept in
// $XDG_CONFIG_HOME/substations/folder (~/.config when the variable is not
// set), one line of UTF-8. The desktop's chooser is zenity or kdialog, when
// one of them is installed and there is a display for it; they are run
// directly, never through a shell, and their answer is read from a pipe.
#include "platform/start_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "platform/utf8_literal.h"

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string configFile() {
    std::string base = variable("XDG_CONFIG_HOME");
    if (base.empty() || base[0] != '/') {
        const std::string home = variable("HOME");
        if (home.empty()) return "";
        base = home + "/.config";
    }
    return base + "/substations/folder";
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(size_t(n));
    }
    return true;
}

std::string inPath(const char* program) {
    const std::string path = variable("PATH");
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool displayPresent() {
    return !variable("DISPLAY").empty() || !variable("WAYLAND_DISPLAY").empty();
}

// Runs the dialog program with the arguments and gives its exit status (-1
// when it could not run) and what it wrote on its standard output.
int runDialog(const std::string& program, const std::vector<std::string>& arguments,
              std::string& output) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return -1;
    }
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) ::dup2(null, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, size_t(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Folders that a desktop starts a program in without the user choosing
// them: the home folder, the program's own folder, the root.
bool isDesktopStartFolder(const std::string& path) {
    if (path.empty() || path == "/") return true;
    const std::string home = variable("HOME");
    if (!home.empty() && sameFolder(path, home)) return true;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string program(self, size_t(n));
        program.erase(program.rfind('/') == 0 ? 1 : program.rfind('/'));
        if (sameFolder(path, program)) return true;
    }
    return false;
}

ChooserAnswer dialogAnswer(int status) {
    if (status == 0) return ChooserAnswer::CHOSEN;
    if (status == 1) return ChooserAnswer::CANCELLED;
    return ChooserAnswer::NO_CHOOSER;  // 127: could not run; others: no display, a crash
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
    return out;
}

bool writeToConsole(const std::string& utf8, bool toError) {
    const int fd = toError ? 2 : 1;
    return writeAll(fd, utf8);
}

void showStartupMessage(const std::string& utf8) {
    writeAll(2, "substations: " + utf8 + "\n");
}

void showWindowFailure(const std::string&) {}

void showUtf8OnConsole() {}

FolderState folderState(const std::string& path) {
    struct stat st {};
    if (path.empty()) return FolderState::MISSING;
    if (::stat(path.c_str(), &st) != 0)
        return errno == EACCES ? FolderState::UNREADABLE : FolderState::MISSING;
    if (!S_ISDIR(st.st_mode)) return FolderState::NOT_A_FOLDER;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return FolderState::UNREADABLE;
    ::closedir(dir);
    // Files can be listed; they must be reachable too.
    return ::access(path.c_str(), X_OK) == 0 ? FolderState::USABLE : FolderState::UNREADABLE;
}

bool enterFolder(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

std::string currentFolder() {
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) return "";
    std::string out = cwd;
    std::free(cwd);
    return out;
}

bool sameFolder(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool folderHasRegister(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, "stations.x") == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool folderHasData(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, "stations.x") == 0 || isSchemeFileName(entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool startFolderChosenByUser(const std::string& path) {
    return variable("SUBSTATIONS_FROM_MENU").empty() && !isDesktopStartFolder(path);
}

std::string rememberedFolder() {
    const std::string file = configFile();
    if (file.empty()) return "";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536)
        text.append(buffer, size_t(n));
    ::close(fd);
    const size_t end = text.find('\n');
    if (end != std::string::npos) text.erase(end);
    return text;
}

bool rememberFolder(const std::string& path) {
    const std::string file = configFile();
    if (file.empty() || path.find('\n') != std::string::npos) return false;
    const std::string dir = file.substr(0, file.rfind('/'));
    const std::string base = dir.substr(0, dir.rfind('/'));
    ::mkdir(base.c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
    // Saved as the data files are: a crash leaves the old file or the new one.
    const std::string line = path + "\n";
    return replaceFileAtPath(file, line.data(), line.size(), 0600) == 1;
}

ChooserAnswer chooseFolderNatively(const std::string& question, const std::string& start,
                                   std::string& chosen) {
    if (!displayPresent()) return ChooserAnswer::NO_CHOOSER;
    std::string output;
    int status = -1;
    const std::string where = start.empty() || start.back() == '/' ? start : start + "/";
    if (const std::string zenity = inPath("zenity"); !zenity.empty()) {
        std::vector<std::string> args{"--file-selection", "--directory", "--title=" + question};
        if (!where.empty()) args.push_back("--filename=" + where);
        status = runDialog(zenity, args, output);
    } else if (const std::string kdialog = inPath("kdialog"); !kdialog.empty()) {
        status = runDialog(
            kdialog, {"--title", question, "--getexistingdirectory", start.empty() ? "." : start},
            output);
    } else {
        return ChooserAnswer::NO_CHOOSER;
    }
    const ChooserAnswer answer = dialogAnswer(status);
    if (answer != ChooserAnswer::CHOSEN) return answer;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty()) return ChooserAnswer::CANCELLED;
    chosen = output;
    return ChooserAnswer::CHOSEN;
}

ChooserAnswer askNatively(const std::string& question) {
    if (!displayPresent()) return ChooserAnswer::NO_CHOOSER;
    std::string output;
    const std::string title = u8s(u8"Схема электрических цепей");
    if (const std::string zenity = inPath("zenity"); !zenity.empty())
        return dialogAnswer(runDialog(
            zenity, {"--question", "--title=" + title, "--no-markup", "--text=" + question},
            output));
    if (const std::string kdialog = inPath("kdialog"); !kdialog.empty())
        return dialogAnswer(runDialog(kdialog, {"--title", title, "--yesno", question}, output));
    return ChooserAnswer::NO_CHOOSER;
}

ChooserAnswer tellNatively(const std::string& text) {
    if (!displayPresent()) return ChooserAnswer::NO_CHOOSER;
    std::string output;
    const std::string title = u8s(u8"Схема электрических цепей");
    if (const std::string zenity = inPath("zenity"); !zenity.empty())
        return dialogAnswer(runDialog(
                   zenity, {"--warning", "--title=" + title, "--no-markup", "--text=" + text},
                   output)) == ChooserAnswer::NO_CHOOSER
                   ? ChooserAnswer::NO_CHOOSER
                   : ChooserAnswer::CHOSEN;
    if (const std::string kdialog = inPath("kdialog"); !kdialog.empty())
        return dialogAnswer(runDialog(kdialog, {"--title", title, "--sorry", text}, output)) ==
                       ChooserAnswer::NO_CHOOSER
                   ? ChooserAnswer::NO_CHOOSER
                   : ChooserAnswer::CHOSEN;
    return ChooserAnswer::NO_CHOOSER;
}

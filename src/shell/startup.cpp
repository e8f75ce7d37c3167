// The start: the command line read, then the data folder settled in this
// order: the folder named on the command line; the current directory when
// the user chose it or it holds data; the folder of the last run; the
// desktop's chooser; the program's own prompt on its text screen when the
// desktop has no chooser.
//
// The texts meant for the desktop (the console, message boxes, dialogs) are
// UTF-8, written as u8"" literals; those of the text screen are code page
// 866, as everywhere on that screen.
#include "shell/startup.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"
#include "shell/main_screen.h"
#include "textui/line_editor.h"
#include "textui/message_box.h"
#include "textui/popup.h"

namespace {

std::string quoted(const std::string& path) {
    return u8s(u8"«") + path + u8s(u8"»");
}

std::string noRegisterQuestion(const std::string& path) {
    return u8s(u8"В папке ") + quoted(path) +
           u8s(u8" нет реестра подстанций (stations.x).\nНачать в этой папке новый реестр?");
}

// Asks the desktop's chooser until the user settles on a usable folder or
// gives up. A folder without a register is entered only once the user has
// confirmed it.
StartFolder chooseNatively(const std::string& start, int& status, std::string& notice) {
    const std::string question = u8s(u8"Выберите папку данных (где лежит stations.x)");
    std::string where = start;
    for (;;) {
        std::string chosen;
        const ChooserAnswer answer = chooseFolderNatively(question, where, chosen);
        if (answer == ChooserAnswer::NO_CHOOSER) return StartFolder::ASK_IN_WINDOW;
        if (answer == ChooserAnswer::CANCELLED) {
            status = 0;
            return StartFolder::LEAVE;
        }
        where = chosen;
        const FolderState state = folderState(chosen);
        if (state != FolderState::USABLE) {
            if (tellNatively(folderProblem(state, chosen)) == ChooserAnswer::NO_CHOOSER) {
                notice = folderProblem(state, chosen);
                return StartFolder::ASK_IN_WINDOW;
            }
            continue;
        }
        if (!folderHasRegister(chosen) &&
            askNatively(noRegisterQuestion(chosen)) == ChooserAnswer::CANCELLED)
            continue;
        if (enterFolder(chosen)) return StartFolder::ENTERED;
        tellNatively(folderProblem(FolderState::UNREADABLE, chosen));
    }
}

std::string toScreen(const std::string& utf8) {
    std::string out;
    if (utf8ToCp866(utf8, out)) return out;
    // A character the screen's code page lacks shows as "?".
    out.clear();
    for (const char32_t c : decodeUtf8(utf8)) {
        const int b = unicodeToCp866(c == U'—' ? U'-' : c);
        out.push_back(b >= 0 ? char(b) : '?');
    }
    return out;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnd = false;
    for (const std::string& a : arguments) {
        if (!optionsEnd && a == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (a == "--help" || a == "-h" || a == "/?")) {
            line.action = CommandLine::HELP;
            return line;
        } else if (!optionsEnd && a == "--version") {
            line.action = CommandLine::VERSION;
            return line;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            line.action = CommandLine::WRONG;
            line.problem = u8s(u8"неизвестный параметр ") + quoted(a);
            return line;
        } else if (a.empty()) {
            line.action = CommandLine::WRONG;
            line.problem = u8s(u8"пустое имя папки");
            return line;
        } else if (!line.folder.empty()) {
            line.action = CommandLine::WRONG;
            line.problem = u8s(u8"папка данных указывается одна, лишнее: ") + quoted(a);
            return line;
        } else {
            line.folder = a;
        }
    }
    return line;
}

std::string usageText() {
    // Every setting of the environment that the program reads, its own and
    // the system's it heeds; one added to any layer is named here too.
    return u8s(
        u8"Использование: substations [ПАПКА]\n"
        u8"Реестр подстанций и их однолинейные схемы в папке данных\n"
        u8"(stations.x, N.emp, instruct.mnu, readme.com).\n"
        u8"Без папки: текущая папка, если программу запустили в ней из терминала\n"
        u8"(в Linux) или в ней уже есть реестр или схемы; иначе папка прошлого\n"
        u8"запуска или выбор папки.\n"
        u8"\n"
        u8"  --help             эта справка\n"
        u8"  --version          версия программы\n"
        u8"\n"
        u8"Переменные окружения:\n"
        u8"  SUBSTATIONS_ADAPTER=vga|ega|ega64|egamono|none\n"
        u8"                     видеоадаптер (по умолчанию vga; none — без графики)\n"
        u8"  SUBSTATIONS_ZOOM=N  начальное увеличение окна\n"
        u8"  SUBSTATIONS_NO_KEYBOARD_GRAB=1\n"
        u8"                     не забирать клавиатуру у рабочего стола\n"
        u8"  SUBSTATIONS_NETWORK=ИМЯ\n"
        u8"                     название сети в заголовке (вместо первой строки network.txt)\n"
        u8"  SUBSTATIONS_FROM_MENU=1\n"
        u8"                     запуск из меню: текущую папку выбрал не пользователь\n"
        u8"  SUBSTATIONS_FIRST_FRAME_EXIT=1\n"
        u8"                     выход после первого кадра (для замеров)\n"
        u8"  SUBSTATIONS_MACHINE_ID=КОД\n"
        u8"                     код этого ПК вместо системного (для проверок)\n"
        u8"  SUBSTATIONS_SAVE_LOG=ФАЙЛ\n"
        u8"                     куда писать, что сохранено (для проверок)\n"
        u8"  USER, LOGNAME, USERNAME\n"
        u8"                     имя пользователя в файлах блокировки\n"
        u8"  XDG_CONFIG_HOME, HOME (Linux), APPDATA (Windows)\n"
        u8"                     где запоминаются папка прошлого запуска и код ПК\n"
        u8"  DISPLAY, WAYLAND_DISPLAY, PATH\n"
        u8"                     окно выбора папки (zenity или kdialog, Linux)\n"
        u8"  SDL_VIDEODRIVER, SDL_RENDER_DRIVER\n"
        u8"                     вывод окна (библиотека SDL)\n");
}

std::string folderProblem(FolderState state, const std::string& path) {
    switch (state) {
        case FolderState::USABLE:
            return "";
        case FolderState::MISSING:
            return u8s(u8"Папки ") + quoted(path) +
                   u8s(u8" нет (или не подключён диск, на котором она лежит).");
        case FolderState::NOT_A_FOLDER:
            return quoted(path) + u8s(u8" — это файл, а не папка.");
        case FolderState::UNREADABLE:
            return u8s(u8"Папку ") + quoted(path) + u8s(u8" нельзя прочитать: нет доступа.");
    }
    return "";
}

StartFolder settleDataFolder(const CommandLine& line, int& status, std::string& notice) {
    notice.clear();
    if (!line.folder.empty()) {
        const FolderState state = folderState(line.folder);
        if (state != FolderState::USABLE || !enterFolder(line.folder)) {
            showStartupMessage(folderProblem(
                state == FolderState::USABLE ? FolderState::UNREADABLE : state, line.folder));
            status = 2;
            return StartFolder::LEAVE;
        }
        return StartFolder::ENTERED;
    }
    // A folder the user went to is the data folder whatever it holds; one
    // the desktop or a file manager put the program in only when it holds
    // data, else it is offered in the chooser and named in its question.
    const std::string here = currentFolder();
    if (!here.empty() && (folderHasData(here) || startFolderChosenByUser(here)))
        return StartFolder::ENTERED;

    const std::string last = rememberedFolder();
    if (!last.empty()) {
        const FolderState state = folderState(last);
        if (state == FolderState::USABLE && enterFolder(last)) return StartFolder::ENTERED;
        // A share that is offline must not become an empty register: the
        // user is told and chooses.
        notice =
            folderProblem(state == FolderState::USABLE ? FolderState::UNREADABLE : state, last) +
            u8s(u8"\nЭто папка данных прошлого запуска.");
        if (tellNatively(notice) == ChooserAnswer::NO_CHOOSER) return StartFolder::ASK_IN_WINDOW;
        notice.clear();
    }
    return chooseNatively(last.empty() ? here : last, status, notice);
}

bool chooseFolderOnTextScreen(const std::string& notice) {
    // The main screen's frame, empty, with the prompt in the middle.
    drawScreenFrame();
    drawHelpLine("~CR~открыть папку    ~Esc~выход"_cp);
    if (!notice.empty()) errorBox("%s", toScreen(notice).c_str());
    constexpr int16_t WIDTH = 60;
    std::string start = rememberedFolder();
    if (start.empty()) start = currentFolder();
    char buffer[WIDTH + 1] = {};
    const std::string shown = toScreen(start);
    if (shown.size() <= size_t(WIDTH)) std::strcpy(buffer, shown.c_str());
    for (;;) {
        consoleSetWindow(1, 1, 80, 25);
        consoleGoto(40, 13);
        setPopupPlacement(0x11);
        if (!promptText(" Папка данных (Esc - выход) "_cp, buffer, "", WIDTH)) return false;
        const std::string path = cp866ToUtf8(buffer);
        if (path.empty()) continue;
        const FolderState state = folderState(path);
        if (state != FolderState::USABLE) {
            errorBox("%s", toScreen(folderProblem(state, path)).c_str());
            continue;
        }
        if (!folderHasRegister(path) &&
            !askYesNo(
                "В папке\n%s\nнет реестра подстанций (stations.x).\nНачать в ней новый реестр?"_cp,
                buffer))
            continue;
        if (enterFolder(path)) return true;
        errorBox("%s", toScreen(folderProblem(FolderState::UNREADABLE, path)).c_str());
    }
}

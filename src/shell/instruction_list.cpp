// The list file is read entry by entry with the pattern "%12s %30[^\n]s" of
// the standard formatted input, on a text stream: a file name of up to 12
// characters that are not white space, white space across line ends, a title
// of up to 30 characters up to the end of the line, and then the letter "s"
// if it comes next. The stream is a DOS text stream: carriage return and
// line feed read as one line end, and Ctrl-Z ends the file.
#include "shell/instruction_list.h"

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_title.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_traits.h"
#include "shell/text_viewer.h"
#include "textui/message_box.h"

InstructionList instructionList;

namespace {

constexpr const char* LIST_FILE = "instruct.mnu";
constexpr const char* VIEWER = "readme.com";

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text stream's view of the file's bytes.
std::string asTextStream(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0x1A) break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    return text;
}

}  // namespace

void parseInstructionList(std::string_view contents, InstructionList& list) {
    const std::string text = asTextStream(contents);
    size_t pos = 0;
    const size_t end = text.size();
    list.count = 0;
    while (list.count < MAX_INSTRUCTIONS && pos < end) {
        InstructionEntry& entry = list.rows[list.count];
        // %12s
        while (pos < end && isWhiteSpace(text[pos])) ++pos;
        size_t n = 0;
        while (pos < end && n < 12 && !isWhiteSpace(text[pos])) entry.fileName[n++] = text[pos++];
        if (n == 0) break;
        entry.fileName[n] = 0;
        // " " then %30[^\n]
        while (pos < end && isWhiteSpace(text[pos])) ++pos;
        n = 0;
        while (pos < end && n < 30 && text[pos] != '\n') entry.title[n++] = text[pos++];
        if (n == 0) break;
        entry.title[n] = 0;
        // The pattern's final "s" is an ordinary character.
        if (pos < end && text[pos] == 's') ++pos;
        ++list.count;
    }
}

int16_t loadInstructionList() {
    instructionList.count = 0;
    if (!dataFileExists(LIST_FILE)) return 1;
    std::string contents;
    if (!readTextFile(LIST_FILE, contents, INSTRUCTION_LIST_READ_LIMIT)) return 0;
    parseInstructionList(contents, instructionList);
    return 1;
}

void openInstructionList() {
    if (!loadInstructionList()) errorBox("Ощибка чтения списка инструкций"_cp);
}

namespace {

// Shows the instruction through the folder's viewer; false when the text is
// still to be shown, because the viewer is a program this system can't
// start or one that found no window to show the text in.
bool showThroughViewer(const char* fileName) {
    if (!dataFileExists(VIEWER)) {
        errorBox("Отсутствует программа\nпросмотра текста\n%s"_cp, VIEWER);
        return true;
    }
    // The viewer is started directly, with the file name as its one argument:
    // nothing in the name is interpreted, and a name that begins with "-" is
    // passed as a path so that it cannot be taken for an option.
    std::string argument = resolveDataFile(fileName);
    if (!argument.empty() && argument[0] == '-') argument = "./" + argument;
    const ProgramRun run = runProgramAndWait("./" + resolveDataFile(VIEWER), {argument});
    return run != PROGRAM_NOT_RUNNABLE_HERE && run != PROGRAM_SHOWED_NOTHING;
}

}  // namespace

void showInstruction(const char* fileName) {
    // A system that starts no programs (a page) never asks for the viewer.
    if (systemRunsPrograms() && showThroughViewer(fileName)) return;
    // The viewer of an old data folder is a DOS program, or a viewer that
    // found no window to show the text in, or there is no viewer to start
    // here at all: the text is shown here instead, under the title the list
    // gives it.
    const char* title = "";
    for (int i = 0; i < instructionList.count; ++i) {
        if (std::strcmp(instructionList.rows[i].fileName, fileName) == 0) {
            title = instructionList.rows[i].title;
            break;
        }
    }
    // The window names the instruction as its viewer's frame does.
    backend().setTitle(windowTitle(cp866ToUtf8(title[0] != 0 ? title : fileName)).c_str());
    showInstructionText(fileName, title);
}

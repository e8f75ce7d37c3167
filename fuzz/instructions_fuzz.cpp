// Feeds arbitrary bytes to the instruction list's reader as the content of
// "instruct.mnu": loadInstructionList runs whole. Whatever the file holds,
// the list has at most 100 entries, every file name and title ends within
// its field and keeps to its length, a file name holds no white space, a
// title no line end, and reading the same bytes again gives the same list.
#include <cstdlib>
#include <cstring>

#include "memory_file_ops.h"
#include "shell/instruction_list.h"

namespace {

MemoryFileOps files;
InstructionList first;

bool hasWhiteSpace(const char* text) {
    for (; *text; ++text) {
        if (std::strchr(" \t\n\v\f\r", *text)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    files.install("instruct.mnu");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    files.setInput(data, size);
    if (loadInstructionList() != 1 || files.openFiles() != 0) std::abort();
    const InstructionList& list = instructionList;
    if (list.count < 0 || list.count > MAX_INSTRUCTIONS) std::abort();
    for (int i = 0; i < list.count; ++i) {
        const InstructionEntry& e = list.rows[i];
        if (!std::memchr(e.fileName, 0, 13) || !std::memchr(e.title, 0, 31)) std::abort();
        if (hasWhiteSpace(e.fileName) || std::strchr(e.title, '\n')) std::abort();
    }
    first.count = list.count;
    std::memcpy(first.rows, list.rows, sizeof(InstructionEntry) * size_t(list.count));

    parseInstructionList(std::string_view(reinterpret_cast<const char*>(data), size),
                         instructionList);
    if (list.count != first.count) std::abort();
    for (int i = 0; i < list.count; ++i) {
        if (std::strcmp(first.rows[i].fileName, list.rows[i].fileName) != 0 ||
            std::strcmp(first.rows[i].title, list.rows[i].title) != 0)
            std::abort();
    }
    return 0;
}

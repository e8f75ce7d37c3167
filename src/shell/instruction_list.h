#pragma once
// The list of operating instructions, read once from "instruct.mnu": one
// instruction a line, its file name and the title the panel shows. The texts
// are shown by the external viewer "readme.com", or by the program's own
// viewer when readme.com is a program this system can't start, and always
// on a system that starts no programs (a web page).
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr int16_t MAX_INSTRUCTIONS = 100;
// More than 100 entries' lines ever take, however generously spaced: a FIFO
// or a huge file under the list's name is never read further.
constexpr size_t INSTRUCTION_LIST_READ_LIMIT = 64 * 1024;

struct InstructionEntry {
    char fileName[15];  // up to 12 characters and a zero byte
    char title[31];     // up to 30 characters and a zero byte
};

struct InstructionList {
    int16_t count;
    int16_t firstVisible;
    int16_t cursor;
    int16_t visibleRows;
    InstructionEntry rows[MAX_INSTRUCTIONS];
};

extern InstructionList instructionList;

void openInstructionList();
int16_t loadInstructionList();
// Reads the entries of a list file's content into the list.
void parseInstructionList(std::string_view contents, InstructionList& list);
void showInstruction(const char* fileName);

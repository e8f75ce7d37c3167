#pragma once
// Shared by the reliability tests: the file layer that fails one chosen system
// call, register and scheme images, the tables' invariants, and the figures
// the tests print. File images come from support/file_images.h, laid out
// byte by byte, and the folder's listing from support/folder_listing.h.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "scheme/scheme.h"
#include "shell/instruction_list.h"
#include "shell/station_table.h"
#include "support/faulty_file_ops.h"
#include "support/file_images.h"
#include "support/folder_listing.h"

namespace reliability {

inline int temporaryFiles(const std::filesystem::path& folder) {
    int n = 0;
    for (const std::string& name : dataFolderNames(folder))
        n += isTemporaryFileName(name.c_str()) ? 1 : 0;
    return n;
}

// What the tables promise every screen: counts within capacity, the cursors
// of the lists within their rows, at most one element, label and card at a
// grid point, cards only where an element stands, no line twice. An empty
// text when all hold, otherwise what broke.
inline std::string tableViolations() {
    std::string broken;
    const auto fault = [&broken](const std::string& what) { broken += what + "; "; };

    const StationTable& s = stationTable;
    if (s.count < 0 || s.count > MAX_STATIONS) fault("register count " + std::to_string(s.count));
    if (s.cursor < 0 || s.cursor > s.count) fault("register cursor " + std::to_string(s.cursor));
    if (s.firstVisible < 0 || s.firstVisible > s.cursor ||
        s.cursor >= s.firstVisible + s.visibleRows)
        fault("register view " + std::to_string(s.firstVisible) + "/" + std::to_string(s.cursor));
    for (int i = 0; i < s.count && i < MAX_STATIONS; ++i) {
        if (s.rows[i].id < 1) fault("substation number " + std::to_string(s.rows[i].id));
        for (int j = 0; j < i; ++j) {
            if (s.rows[j].id == s.rows[i].id)
                fault("substation number twice: " + std::to_string(s.rows[i].id));
        }
    }
    const InstructionList& l = instructionList;
    if (l.count < 0 || l.count > MAX_INSTRUCTIONS)
        fault("instruction count " + std::to_string(l.count));
    if (l.cursor < 0 || (l.count > 0 && l.cursor >= l.count) || (l.count == 0 && l.cursor != 0))
        fault("instruction cursor " + std::to_string(l.cursor));

    const Scheme& m = scheme;
    if (m.elementCount < 0 || m.elementCount > MAX_ELEMENTS)
        fault("element count " + std::to_string(m.elementCount));
    if (m.lineCount < 0 || m.lineCount > MAX_LINES)
        fault("line count " + std::to_string(m.lineCount));
    if (m.labelCount < 0 || m.labelCount > MAX_LABELS)
        fault("label count " + std::to_string(m.labelCount));
    if (m.cardCount < 0 || m.cardCount > MAX_CARDS)
        fault("card count " + std::to_string(m.cardCount));
    if (!broken.empty()) return broken;

    // Grid points are bytes: one bit a point and table.
    static std::vector<uint8_t> taken;
    taken.assign(256 * 256, 0);
    constexpr uint8_t ELEMENT = 1, LABEL = 2, CARD = 4;
    const auto point = [](int column, int row) { return size_t(column) * 256 + size_t(row); };
    const auto where = [](int column, int row) {
        return " at " + std::to_string(column) + "," + std::to_string(row);
    };
    for (int i = 0; i < m.elementCount; ++i) {
        const SchemeElement& e = m.elements[i];
        if (e.type >= 22 || e.orientation >= 4) fault("element kind" + where(e.column, e.row));
        uint8_t& t = taken[point(e.column, e.row)];
        if (t & ELEMENT) fault("two elements" + where(e.column, e.row));
        t |= ELEMENT;
    }
    for (int i = 0; i < m.labelCount; ++i) {
        const SchemeLabel& b = m.labels[i];
        uint8_t& t = taken[point(b.column, b.row)];
        if (t & LABEL) fault("two labels" + where(b.column, b.row));
        t |= LABEL;
    }
    for (int i = 0; i < m.cardCount; ++i) {
        const GridPoint& p = m.cards[i].point;
        uint8_t& t = taken[point(p.column, p.row)];
        if (t & CARD) fault("two cards" + where(p.column, p.row));
        if (!(t & ELEMENT)) fault("a card without an element" + where(p.column, p.row));
        t |= CARD;
    }
    std::vector<uint64_t> lines;
    lines.reserve(size_t(m.lineCount));
    for (int i = 0; i < m.lineCount; ++i) {
        const SchemeLine& a = m.lines[i];
        if (a.kind != LINE_KIND_LINE && a.kind != LINE_KIND_BUS)
            fault("line kind " + std::to_string(a.kind));
        if (a.column1 == a.column2 && a.row1 == a.row2)
            fault("a line of one point" + where(a.column1, a.row1));
        lines.push_back(uint64_t(a.kind) << 32 | uint64_t(a.column1) << 24 |
                        uint64_t(a.row1) << 16 | uint64_t(a.column2) << 8 | a.row2);
    }
    std::sort(lines.begin(), lines.end());
    if (std::adjacent_find(lines.begin(), lines.end()) != lines.end()) fault("the same line twice");
    return broken;
}

// Sends standard output to /dev/null while it lives: the program's credit
// line, written at every exit, would otherwise fill the log of a test that
// starts the program a thousand times.
class QuietStdout {
  public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

  private:
    int saved_;
};

// One line of figures, marked so that ./test's output can be searched for it.
inline void figure(const std::string& text) {
    std::cout << "[ figure   ] " << text << std::endl;
}

}  // namespace reliability

// The workbook is written by libxlsxwriter, which writes only to a named
// file: it goes to a private temporary file, is read back and removed, and
// reaches the output like every other format, atomically.
#include "export/cards_xlsx.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "export/data_folder.h"
#include "export/drawing_names.h"
#include "export/export_files.h"
#include "export/sheet.h"
#include "export/zip_entry.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/system_files.h"
#include "platform/utf8_literal.h"

namespace {

// The characters of a UTF-8 text: its bytes that do not continue one.
size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A name a spreadsheet takes for a sheet: at most 31 characters, none of
// []:*?/\, not led or ended by an apostrophe, and unlike the others (case
// aside, for the Latin letters; the numbers the names begin with keep the
// rest apart).
std::string sheetName(const std::string& wanted, std::set<std::string>& taken) {
    std::u32string name;
    for (char32_t c : decodeUtf8(wanted))
        name += std::u32string_view(U"[]:*?/\\").find(c) == std::u32string_view::npos ? c : U'-';
    while (!name.empty() && name.front() == U'\'') name.erase(0, 1);
    if (name.empty()) name.push_back(U'-');
    for (int n = 1;; ++n) {
        std::u32string suffix;
        if (n > 1)
            for (char c : " (" + std::to_string(n) + ")") suffix += char32_t(c);
        std::u32string candidate = name.substr(0, 31 - suffix.size());
        while (!candidate.empty() && candidate.back() == U'\'') candidate.pop_back();
        candidate += suffix;
        std::string utf8;
        for (char32_t c : candidate) appendUtf8(utf8, c);
        std::string key = utf8;
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (taken.insert(key).second) return utf8;
    }
}

void writeSheet(lxw_worksheet* sheet, lxw_format* header, lxw_format* text, const CardSheet& s) {
    std::vector<size_t> widths;
    for (size_t r = 0; r < s.table.size(); ++r) {
        const std::vector<std::string>& row = s.table[r];
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (size_t c = 0; c < row.size(); ++c) {
            const std::string& cell = row[c];
            widths[c] = std::max(widths[c], characters(cell) + (r == 0 ? 2 : 0));
            const bool number = r > 0 && c < s.numbers.size() && s.numbers[c] && !cell.empty();
            if (number) {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), std::atof(cell.c_str()),
                                       nullptr);
            } else if (!cell.empty()) {
                // A string cell: "=1+2" stays the text it is.
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.c_str(),
                                       r == 0 ? header : text);
            }
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             double(std::clamp<size_t>(widths[c] + 1, 6, 60)), nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    if (!widths.empty())
        worksheet_autofilter(sheet, 0, 0, lxw_row_t(std::max<size_t>(s.table.size(), 1) - 1),
                             lxw_col_t(widths.size() - 1));
}

}  // namespace

WorkbookInfo schemeWorkbookInfo(const std::string& title, const std::string& schemePath) {
    return {title, drawingNamesOfFolder(folderOfPath(schemePath)).people[DRAWN_BY],
            fileTime(schemePath)};
}

int16_t cardsWorkbook(const std::vector<CardSheet>& sheets, const WorkbookInfo& info,
                      std::string& out, std::string& error) {
    std::string path, libraryPath;
    if (!makeTemporaryFileForLibrary(path, libraryPath)) {
        error = u8s(u8"не создать временный файл для книги: ") + std::string(std::strerror(errno));
        return 0;
    }
    lxw_workbook* book = workbook_new(libraryPath.c_str());
    if (book == nullptr) {
        fileOps().unlink(path.c_str());
        error = u8s(u8"не создать книгу");
        return 0;
    }
    std::string title = info.title, author = info.author, creator = DOCUMENT_CREATOR;
    lxw_doc_properties properties{};
    properties.title = title.data();
    properties.comments = creator.data();
    if (!author.empty()) properties.author = author.data();
    properties.created = info.created;
    workbook_set_properties(book, &properties);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xD9D9D9);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");  // what is typed later into a cell stays text too
    std::set<std::string> taken;
    for (const CardSheet& s : sheets) {
        // The library refuses a name it finds taken (in its own comparison
        // of cases); the next one has a number after it.
        lxw_worksheet* sheet = nullptr;
        for (int attempt = 0; sheet == nullptr && attempt < 100; ++attempt)
            sheet = workbook_add_worksheet(book, sheetName(s.name, taken).c_str());
        if (sheet == nullptr) {
            workbook_close(book);
            fileOps().unlink(path.c_str());
            error = u8s(u8"книга не записана: нет свободного имени листа для ") + s.name;
            return 0;
        }
        writeSheet(sheet, header, text, s);
    }
    const lxw_error closed = workbook_close(book);
    FileLook look;
    if (closed != LXW_NO_ERROR || fileOps().lookAt(path.c_str(), look) != 0 ||
        !readFileAtPath(path, out, size_t(look.size) + 1))
        out.clear();
    fileOps().unlink(path.c_str());
    if (closed != LXW_NO_ERROR || out.empty()) {
        error = u8s(u8"книга не записана: ") + std::string(lxw_strerror(closed));
        out.clear();
        return 0;
    }
    // The library names another program as the workbook's maker.
    std::string application;
    const std::string named = "<Application>substations-export</Application>";
    if (readZipEntry(out, "docProps/app.xml", application)) {
        const size_t from = application.find("<Application>");
        const size_t to = application.find("</Application>", from);
        if (from != std::string::npos && to != std::string::npos)
            application.replace(from, to + 14 - from, named);
        if (!replaceZipEntry(out, "docProps/app.xml", application)) {
            error = u8s(u8"книга не записана: её свойства не заменить");
            out.clear();
            return 0;
        }
    }
    return 1;
}

// The album is made in two passes. The first reads every scheme file that
// the register names and keeps its bytes, or the reason why it cannot be
// drawn; so the list of the register on the first pages knows every
// substation's page before anything is drawn. The second draws the sheets
// from the kept bytes. Nothing is written until the whole album is made.
//
// Cairo writes a PDF one operation at a time, and a sheet of the largest
// scheme takes it tens of milliseconds, so the sheets are drawn in several
// processes at once, each into a PDF of its own, and the parts are then
// joined into one document with the list, its links and the bookmarks.
#include "export/album.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "export/cairo_output.h"
#include "export/cards_csv.h"
#include "export/cards_xlsx.h"
#include "export/data_folder.h"
#include "export/drawing_names.h"
#include "export/export_files.h"
#include "export/export_fonts.h"
#include "export/export_picture.h"
#include "export/export_text.h"
#include "export/pdf_merge.h"
#include "export/vector_export.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/utf8_literal.h"
#include "platform/worker_processes.h"
#include "scheme/scheme.h"

namespace {

struct Entry {
    const StationRecord* station;
    std::string path;    // "" when the folder has no scheme file for it
    std::string bytes;   // the file, when it can be drawn
    std::string reason;  // UTF-8, for the list; empty when it can be drawn
    std::string why;     // for the error stream; empty when nothing failed
    int page = 0;
};

// Reads a scheme file for the album, as the program would open it.
void readEntry(const std::string& folder, Entry& e) {
    e.path = findInFolder(folder, schemeFileName(e.station->id));
    if (e.path.empty()) {
        // Not drawn yet: the program opens it as an empty scheme, and the
        // album says so without counting it a failure.
        e.reason = u8s(u8"не нарисована");
        return;
    }
    FileLook look;
    if (fileOps().lookAt(e.path.c_str(), look) != 0 || !look.regular) {
        e.reason = u8s(u8"не файл схемы");
        e.why = e.path + u8s(u8" — не файл");
        return;
    }
    // A read-only scheme is drawn: the program shows it for viewing.
    if (!readFileAtPath(e.path, e.bytes, size_t(MAX_SCHEME_FILE_SIZE) + 1)) {
        e.bytes.clear();
        e.reason = std::string(u8s(u8"не читается: ")) + std::strerror(errno);
        e.why = u8s(u8"не читается ") + e.path + ": " + std::strerror(errno);
        return;
    }
    if (!decodeScheme(reinterpret_cast<const uint8_t*>(e.bytes.data()), int(e.bytes.size()),
                      scheme)) {
        e.bytes.clear();
        e.reason = u8s(u8"файл повреждён: его таблицы не сходятся с длиной");
        e.why = e.path + u8s(u8" — не файл схемы: его таблицы не сходятся с длиной");
    }
}

void loadEntry(const Entry& e) {
    decodeScheme(reinterpret_cast<const uint8_t*>(e.bytes.data()), int(e.bytes.size()), scheme);
}

std::string nameOf(const StationRecord& s) {
    return shownTextUtf8(std::string_view(s.name, strnlen(s.name, STATION_NAME_SIZE - 1)));
}

// What every sheet of the album shares: the network and the people of its
// main inscriptions, and the number of sheets in all.
struct AlbumSheets {
    std::string networkLine;
    DrawingNames names;
    int total = 0;
};

// The list of the register, on as many sheets as it needs.
struct ListLayout {
    SheetLayout sheet;
    double firstRow;  // the base line of the first row
    int rowsPerPage;
};

constexpr double LIST_ROW = 14;
constexpr double LIST_SIZE = 10;

ListLayout listLayout(const Paper& paper, bool framed) {
    ListLayout l{layoutTextSheet(paper, framed), 0, 0};
    l.firstRow = l.sheet.pictureTop + 16 + 18 + 26 + LIST_ROW;
    l.rowsPerPage = framed ? int((l.sheet.areaBottom - l.firstRow) / LIST_ROW) + 1
                           : int((l.sheet.height - l.sheet.pictureTop - l.firstRow) / LIST_ROW);
    return l;
}

void showText(cairo_t* cr, double x, double y, double size, bool bold, const std::string& text,
              double width) {
    const double fitted = fittingSize(cr, text, size, bold, width);
    cairo_move_to(cr, x, y);
    cairo_set_font_size(cr, fitted);
    cairo_show_text(cr, text.c_str());
}

// One page of the list; the rows of the substations drawn link to their
// sheets.
void drawListPage(cairo_t* cr, const ListLayout& l, const AlbumSheets& album,
                  const std::vector<Entry>& entries, size_t from, int pageCount, int page,
                  std::vector<PdfLink>& links) {
    const std::string& networkLine = album.networkLine;
    const double left = l.sheet.pictureLeft;
    const double width = l.sheet.areaRight - left;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (l.sheet.framed) {
        TitleBlock block;
        block.documentName = u8s(u8"Список подстанций");
        block.designation = u8s(u8"Схема электрических цепей");
        addInscription(block, album.names, "", page, album.total);
        drawTitleBlockFrame(cr, l.sheet);
        showSheetTexts(cr, titleBlockTexts(cr, l.sheet, block));
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    double y = l.sheet.pictureTop + 16;
    showText(cr, left, y, 14, true, u8s(u8"Схема электрических цепей"), width);
    y += 18;
    showText(cr, left, y, 12, false, networkLine, width);
    y += 26;
    const double nameX = left + 36, pageX = left + 190;
    showText(cr, left, y, LIST_SIZE, true, u8s(u8"№"), 30);
    showText(cr, nameX, y, LIST_SIZE, true, u8s(u8"Подстанция"), pageX - nameX - 6);
    std::string sheet = u8s(u8"Лист");
    if (pageCount > 1)
        sheet += "  (" + std::to_string(page) + " / " + std::to_string(pageCount) + ")";
    showText(cr, pageX, y, LIST_SIZE, true, sheet, width - (pageX - left));
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, left, y + 4);
    cairo_rel_line_to(cr, width, 0);
    cairo_stroke(cr);
    y = l.firstRow;
    for (size_t i = from; i < entries.size() && i < from + size_t(l.rowsPerPage);
         ++i, y += LIST_ROW) {
        const Entry& e = entries[i];
        showText(cr, left, y, LIST_SIZE, false, std::to_string(e.station->id), 30);
        showText(cr, nameX, y, LIST_SIZE, false, nameOf(*e.station), pageX - nameX - 6);
        const std::string where = e.page > 0 ? std::to_string(e.page)
                                  : e.why.empty()
                                      ? e.reason
                                      : std::string(u8s(u8"не нарисована: ")) + e.reason;
        showText(cr, pageX, y, LIST_SIZE, false, where, width - (pageX - left));
        // PDF rows count from the foot of the page.
        if (e.page > 0)
            links.push_back({page, left, l.sheet.height - (y + 4), left + width,
                             l.sheet.height - (y - LIST_SIZE), e.page});
    }
}

int16_t drawList(const ListLayout& list, int listPages, const AlbumSheets& album,
                 const std::vector<Entry>& entries, std::string& out, std::vector<PdfLink>& links,
                 std::string& error) {
    out.clear();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        appendToString, &out, list.sheet.width, list.sheet.height);
    cairo_t* cr = cairo_create(surface);
    for (int page = 0; page < listPages; ++page) {
        if (page > 0) cairo_show_page(cr);
        drawListPage(cr, list, album, entries, size_t(page) * size_t(list.rowsPerPage), listPages,
                     page + 1, links);
    }
    return finishCairoOutput(surface, cr, error);
}

// The sheets of some substations, one PDF.
int16_t drawSheets(const ExportOptions& o, const AlbumSheets& album,
                   const std::vector<const Entry*>& sheets, std::string& out, std::string& error) {
    out.clear();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendToString, &out, 1, 1);
    cairo_t* cr = cairo_create(surface);
    int16_t ok = 1;
    for (size_t i = 0; i < sheets.size() && ok; ++i) {
        const Entry& e = *sheets[i];
        loadEntry(e);
        PictureGeometry g{};
        if (!preparePicture(o.adapter, o.scale, o.labels, g, error)) {
            ok = 0;
            break;
        }
        const SheetLayout sheet = layoutSheet(o.paper, g.widthPx, g.heightPx, o.frame);
        if (i > 0) cairo_show_page(cr);
        cairo_pdf_surface_set_size(surface, sheet.width, sheet.height);
        TitleBlock block = titleBlockOf(e.path, album.networkLine, e.station);
        if (o.frame) addInscription(block, album.names, e.path, e.page, album.total);
        drawSchemeSheet(cr, g, o.palette, sheet, block);
    }
    if (graphicsActive()) closegraph();
    const int16_t finished = finishCairoOutput(surface, cr, error);
    return ok && finished;
}

constexpr size_t SHEETS_A_WORKER = 4;

// What a worker draws: a run of the album's sheets, in order.
struct Run {
    size_t first = 0;
    std::vector<const Entry*> sheets;
};

// The kept bytes of a run and their pages, so that a worker that read the
// folder again can tell that it holds what this process holds.
uint64_t fingerprint(const std::vector<const Entry*>& sheets) {
    uint64_t h = 14695981039346656037ull;
    const auto add = [&h](const std::string& bytes) {
        for (char c : bytes) h = (h ^ uint8_t(c)) * 1099511628211ull;
    };
    for (const Entry* e : sheets) add(std::to_string(e->page) + ":" + e->bytes);
    return h;
}

int16_t drawSheetsOf(const ExportOptions& o, const AlbumSheets& album, const Run& run,
                     std::string& out, std::string& error) {
    return drawSheets(o, album, run.sheets, out, error);
}

// The sheets drawn in up to one process a processor (at most 8), each part
// a run of the sheets in order. Where a process cannot be had, its part is
// drawn here.
int16_t drawAllSheets(const ExportOptions& o, const AlbumSheets& album,
                      const std::vector<const Entry*>& sheets, std::vector<std::string>& parts,
                      std::string& error) {
    // A process costs about as much as drawing a few sheets, and each part
    // carries its own copy of the fonts.
    const size_t workers = std::clamp<size_t>(
        std::min<size_t>(sheets.size() / SHEETS_A_WORKER, processorCount()), 1, 8);
    parts.assign(workers, "");
    std::vector<Worker> started(workers);
    std::vector<bool> running(workers, false);
    std::vector<Run> runs(workers);
    for (size_t k = 0; k < workers; ++k) {
        runs[k].first = k * sheets.size() / workers;
        runs[k].sheets.assign(sheets.begin() + long(runs[k].first),
                              sheets.begin() + long((k + 1) * sheets.size() / workers));
    }
    if (workers > 1) {
        std::fflush(nullptr);
        for (size_t k = 0; k < workers; ++k) {
            const Run& run = runs[k];
            running[k] = started[k].start(
                {run.first, run.sheets.size(), fingerprint(run.sheets)}, [&](std::string& part) {
                    std::string message;
                    return drawSheetsOf(o, album, run, part, message) != 0;
                });
        }
    }
    int16_t ok = 1;
    for (size_t k = 0; k < workers; ++k) {
        if (running[k]) continue;
        if (ok && !drawSheetsOf(o, album, runs[k], parts[k], error)) ok = 0;
    }
    for (size_t k = 0; k < workers; ++k) {
        if (!running[k]) continue;
        if (!started[k].finish(parts[k]) && ok) {
            error = u8s(u8"листы не нарисованы");
            ok = 0;
        }
    }
    return ok;
}

// In a worker started again: the run it was given, drawn and handed back,
// when the folder still holds what its parent read.
int drawSlice(const ExportOptions& o, const AlbumSheets& album,
              const std::vector<const Entry*>& sheets, const WorkerSlice& slice) {
    if (slice.first > sheets.size() || slice.count > sheets.size() - slice.first) return 1;
    Run run;
    run.first = slice.first;
    run.sheets.assign(sheets.begin() + long(slice.first),
                      sheets.begin() + long(slice.first + slice.count));
    if (fingerprint(run.sheets) != slice.fingerprint) return 1;
    std::string part, error;
    if (!drawSheetsOf(o, album, run, part, error)) return 1;
    return handBackWorkerResult(part) ? 0 : 1;
}

// The pages of the list, then a sheet for each substation that can be drawn.
int numberPages(const ListLayout& list, AlbumSheets& album, std::vector<Entry>& entries,
                std::vector<const Entry*>& sheets) {
    const int listPages =
        entries.empty()
            ? 1
            : int((entries.size() + size_t(list.rowsPerPage) - 1) / size_t(list.rowsPerPage));
    int next = listPages + 1;
    for (Entry& e : entries) {
        if (!e.reason.empty()) continue;
        e.page = next++;
        sheets.push_back(&e);
    }
    album.total = next - 1;
    return listPages;
}

int16_t makePdf(const ExportOptions& o, AlbumSheets& album, std::vector<Entry>& entries,
                std::string& out, std::string& error) {
    const ListLayout list = listLayout(o.paper, o.frame);
    std::vector<const Entry*> sheets;
    const int listPages = numberPages(list, album, entries, sheets);
    std::vector<PdfBookmark> bookmarks{{u8s(u8"Список подстанций"), 1}};
    for (const Entry* e : sheets) bookmarks.push_back({stationLabel(*e->station), e->page});
    std::vector<std::string> parts(1);
    std::vector<PdfLink> links;
    std::vector<std::string> sheetParts;
    const int16_t ok = (sheets.empty() || drawAllSheets(o, album, sheets, sheetParts, error)) &&
                       drawList(list, listPages, album, entries, parts[0], links, error);
    releaseFontCaches();
    if (!ok) return 0;
    for (std::string& part : sheetParts) parts.push_back(std::move(part));
    // The album is as new as its newest scheme.
    std::string newest;
    for (const Entry* e : sheets) newest = std::max(newest, fileDateIso(e->path));
    PdfDocumentInfo info;
    info.title = u8s(u8"Схемы электроподстанций ") + album.names.network;
    info.subject = u8s(u8"Альбом схем: ") + std::to_string(sheets.size()) + u8s(u8" из ") +
                   std::to_string(entries.size()) + u8s(u8" подстанций");
    info.author = album.names.people[DRAWN_BY];
    info.creator = DOCUMENT_CREATOR;
    info.date = pdfDate(newest);
    return joinPdfs(parts, links, bookmarks, info, out, error);
}

// The album's workbook tells what its PDF would: the network, the developer
// and the newest scheme's date.
WorkbookInfo albumWorkbookInfo(const std::string& folder, const std::vector<Entry>& entries) {
    const DrawingNames names = drawingNamesOfFolder(folder);
    WorkbookInfo info{u8s(u8"Карточки характеристик ") + names.network, names.people[DRAWN_BY], 0};
    for (const Entry& e : entries)
        if (e.reason.empty()) info.created = std::max(info.created, fileTime(e.path));
    return info;
}

// The cards of every substation drawn: first all of them in one table, each
// row behind the substation's number and name, then a table for each.
std::vector<CardSheet> cardSheets(const std::vector<Entry>& entries) {
    std::vector<CardSheet> sheets(1);
    sheets[0].name = u8s(u8"Все карточки");
    sheets[0].table.push_back(cardHeader({u8s(u8"№"), u8s(u8"Подстанция")}));
    sheets[0].numbers = cardNumberColumns(2, true);
    for (const Entry& e : entries) {
        if (!e.reason.empty()) continue;
        loadEntry(e);
        appendCardRows(sheets[0].table, {std::to_string(e.station->id), nameOf(*e.station)});
        CardSheet own{stationLabel(*e.station), schemeCardTable(), cardNumberColumns(0, false)};
        sheets.push_back(std::move(own));
    }
    return sheets;
}

}  // namespace

int runAlbum(const ExportOptions& o, std::FILE* errors) {
    StationTable table{};
    std::string error;
    if (o.format != ExportFormat::Cards && !useExportFonts(error)) {
        std::fprintf(errors, "substations-export: %s\n", error.c_str());
        return 1;
    }
    if (!readRegister(o.schemePath, table, error)) {
        std::fprintf(errors, "substations-export: %s\n", error.c_str());
        return 1;
    }
    std::vector<Entry> entries;
    for (int i = 0; i < table.count; ++i) {
        entries.push_back({&table.rows[i], "", "", "", "", 0});
        readEntry(o.schemePath, entries.back());
    }
    if (WorkerSlice slice; workerSlice(slice)) {
        // A worker: its run of the sheets, nothing else written or told.
        AlbumSheets album{networkLineOf(o.schemePath), drawingNamesOfFolder(o.schemePath), 0};
        std::vector<const Entry*> sheets;
        numberPages(listLayout(o.paper, o.frame), album, entries, sheets);
        return drawSlice(o, album, sheets, slice);
    }
    std::string out;
    if (o.format == ExportFormat::Cards) {
        std::vector<CardSheet> sheets = cardSheets(entries);
        if (o.cardsForm != CardsForm::Xlsx) {
            out = csvText(sheets[0].table, o.cardsForm);
        } else if (!cardsWorkbook(sheets, albumWorkbookInfo(o.schemePath, entries), out, error)) {
            std::fprintf(errors, "substations-export: %s\n", error.c_str());
            return 1;
        }
    } else if (AlbumSheets album{networkLineOf(o.schemePath), drawingNamesOfFolder(o.schemePath),
                                 0};
               !makePdf(o, album, entries, out, error)) {
        std::fprintf(errors, "substations-export: %s\n", error.c_str());
        return 1;
    }
    if (!replaceOutputFile(o.outputPath, out, error)) {
        std::fprintf(errors, "substations-export: %s\n", error.c_str());
        return 1;
    }
    // A substation not drawn yet is no failure; a scheme that cannot be
    // read is, and each one is named.
    int failed = 0;
    for (const Entry& e : entries) {
        if (e.why.empty()) continue;
        std::fprintf(errors, "substations-export: %s%s%s\n", stationLabel(*e.station).c_str(),
                     u8s(u8" — нет в альбоме: "), e.why.c_str());
        ++failed;
    }
    return failed > 0 ? STATUS_LEFT_OUT : 0;
}

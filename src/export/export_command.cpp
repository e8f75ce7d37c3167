// The command: read the scheme, draw or tabulate it in memory, and only then
// replace the output file, so that a failure at any step leaves no output
// file behind and an existing one as it was.
#include "export/export_command.h"

#include <memory>
#include <string>
#include <vector>

#include "export/album.h"
#include "export/cards_csv.h"
#include "export/cards_xlsx.h"
#include "export/export_files.h"
#include "export/export_options.h"
#include "export/export_palette.h"
#include "export/export_picture.h"
#include "export/png_writer.h"
#include "export/scheme_history.h"
#include "export/vector_export.h"
#include "history/history_summary.h"
#include "platform/codepage.h"
#include "platform/graphics.h"
#include "platform/system_files.h"
#include "platform/utf8_literal.h"

namespace {

constexpr int STATUS_FAILED = 1;
constexpr int STATUS_USAGE = 2;

// With --since or --since-version: the older state from the scheme's
// history, and its differences against the scheme read. 1, or 0 with a
// message; what the history could not read goes to `note`.
int16_t markChanges(const ExportOptions& options, Scheme& then, SchemeMarks& marks,
                    std::string& note, std::string& error) {
    if (!olderSchemeState(options, then, marks.since, note, error)) return 0;
    marks.then = &then;
    diffSchemes(then, scheme, marks.diff);
    marks.summary =
        marks.diff.counts.any() ? cp866ToUtf8(schemeSummary(marks.diff)) : u8s(u8"изменений нет");
    return 1;
}

int16_t produce(const ExportOptions& options, std::string& out, std::string& note,
                std::string& error) {
    if (options.format == ExportFormat::Cards) {
        if (options.cardsForm != CardsForm::Xlsx) {
            out = cardsCsv(options.cardsForm);
            return 1;
        }
        const size_t slash = options.schemePath.find_last_of("/\\");
        const std::string name =
            slash == std::string::npos ? options.schemePath : options.schemePath.substr(slash + 1);
        const std::vector<CardSheet> sheets{
            {u8s(u8"Карточки ") + name, schemeCardTable(), cardNumberColumns(0, false)}};
        return cardsWorkbook(
            sheets, schemeWorkbookInfo(u8s(u8"Карточки схемы ") + name, options.schemePath), out,
            error);
    }
    const auto then = std::make_unique<Scheme>();
    SchemeMarks marks;
    const bool marked = options.since != SinceKind::None;
    if (marked && !markChanges(options, *then, marks, note, error)) return 0;
    PictureGeometry geometry{};
    if (!preparePicture(options.adapter, options.scale, options.labels, geometry, error,
                        marked ? &marks : nullptr, options.paper.name == nullptr))
        return 0;
    int16_t result = 1;
    if (options.format == ExportFormat::Png) {
        if (!rasterFits(geometry, error)) {
            closegraph();
            return 0;
        }
        std::vector<uint8_t> pixels;
        drawPicture(geometry, pixels);
        out = encodePng(pixels.data(), geometry.widthPx, geometry.heightPx,
                        paletteOf(options.palette));
    } else {
        result = renderVectorPicture(options, geometry, out, error);
    }
    closegraph();
    return result;
}

}  // namespace

int runExport(int argc, const char* const* argv, std::FILE* errors) {
    ExportOptions options;
    std::string error;
    if (!parseExportArguments(argc, argv, options, error)) {
        std::fprintf(errors, "substations-export: %s\n%s", error.c_str(), exportUsage());
        return STATUS_USAGE;
    }
    if (options.help) {
        std::fputs(exportUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs("substations-export " SUBSTATIONS_VERSION "\n", stdout);
        return 0;
    }
    if (sameExistingFile(options.schemePath, options.outputPath)) {
        std::fprintf(errors, "substations-export: %s%s\n", options.outputPath.c_str(),
                     u8s(u8" — это сам файл схемы; он не заменяется"));
        return STATUS_FAILED;
    }
    if (!outputAllowed(options.outputPath, error)) {
        std::fprintf(errors, "substations-export: %s\n", error.c_str());
        return STATUS_FAILED;
    }
    const bool table =
        options.format == ExportFormat::Cards || options.format == ExportFormat::Journal;
    if (table && !checkCardsOutput(options, error)) {
        std::fprintf(errors, "substations-export: %s\n%s", error.c_str(), exportUsage());
        return STATUS_USAGE;
    }
    if (options.album) return runAlbum(options, errors);
    if (options.format == ExportFormat::Journal) return runJournal(options, errors);
    std::string out, note;
    if (!readSchemeFile(options.schemePath, error) || !produce(options, out, note, error) ||
        !replaceOutputFile(options.outputPath, out, error)) {
        std::fprintf(errors, "substations-export: %s\n", error.c_str());
        return STATUS_FAILED;
    }
    if (note.empty()) return 0;
    std::fprintf(errors, "substations-export: %s\n", note.c_str());
    return STATUS_LEFT_OUT;
}

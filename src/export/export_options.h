#pragma once
// The command line of substations-export.
#include <cstdint>
#include <string>

#include "export/sheet.h"

enum class ExportFormat { Png, Svg, Pdf, Cards, Journal };
enum class ExportPalette { Screen, Print };
// The cards' table: CSV for scripts, the CSV a Russian-locale spreadsheet
// opens directly, or a workbook.
enum class CardsForm { Csv, CsvExcel, Xlsx };
// What a marked picture compares the scheme with: nothing, the state it had
// at a moment, or the state a change of its history left.
enum class SinceKind { None, Date, Version };

struct ExportOptions {
    ExportFormat format = ExportFormat::Png;
    // With --album, schemePath is the data folder, and the output a PDF of
    // all its schemes (or with --cards a table of all their cards).
    bool album = false;
    std::string schemePath;
    std::string outputPath;
    int16_t scale = 2;  // the editor's scale on opening, 1 to 20
    bool labels = true;
    ExportPalette palette = ExportPalette::Screen;  // print on paper unless asked
    CardsForm cardsForm = CardsForm::Csv;
    int16_t adapter = 9;  // VGA (640 x 480) or EGA (3, 640 x 350)
    Paper paper;          // no name: the picture's own size
    bool frame = true;    // a paper sheet's drawing frame and main inscription
    // --since and --since-version: the picture marks the changes made since
    // then; the journal keeps the changes from then on.
    SinceKind since = SinceKind::None;
    long long sinceUtc = 0;    // the moment, seconds since 1970 UTC
    std::string sinceText;     // the date as given, "24.12.2026" or "24.12.2026 18:30"
    int32_t sinceVersion = 0;  // the number of a change of the scheme's record
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program's name. 1 with the options filled
// in (or with help or version set, and nothing else checked), 0 with a
// one-line message in `error`.
int16_t parseExportArguments(int argc, const char* const* argv, ExportOptions& options,
                             std::string& error);

// With --cards: whether the output's extension is the table's (.csv, or
// .xlsx for a workbook). 1, or 0 with a message for a usage error.
int16_t checkCardsOutput(const ExportOptions& options, std::string& error);

// The usage text, several lines, for --help and after a wrong command line.
const char* exportUsage();

// "ДД.ММ.ГГГГ" or "ДД.ММ.ГГГГ ЧЧ:ММ" as the moment this PC's clock shows
// then, in seconds since 1970 UTC. 1, or 0 for a text that is no such date.
int16_t parseLocalDate(const std::string& text, long long& utc);

// Whether the path's last name ends in "." and `extension` (lower case), in
// any case.
bool hasExtension(const std::string& path, const char* extension);

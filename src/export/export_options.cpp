// The command line: two file names and a few options in any order. The
// picture's format follows the output's extension; --cards asks for the
// characteristics cards instead, and then no drawing option applies.
#include "export/export_options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/graphics.h"
#include "platform/utf8_literal.h"

namespace {

std::string lowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool parseVersion(const char* text, int32_t& version) {
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text || *end != 0 || n < 1 || n > INT32_MAX || !std::isdigit(uint8_t(text[0])))
        return false;
    version = int32_t(n);
    return true;
}

bool parseScale(const char* text, int16_t& scale) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || n < 1 || n > 20) return false;
    scale = int16_t(n);
    return true;
}

}  // namespace

const char* exportUsage() {
    return u8s(
        u8"Использование: substations-export СХЕМА.emp ВЫХОД.png|ВЫХОД.svg|ВЫХОД.pdf\n"
        u8"                 [--scale N] [--no-labels] [--palette screen|print]\n"
        u8"                 [--adapter vga|ega] [--paper A4|A3[-portrait|-landscape]]\n"
        u8"                 [--frame gost|none] [--since ДАТА|--since-version N]\n"
        u8"               substations-export --cards СХЕМА.emp ВЫХОД.csv|ВЫХОД.xlsx [--csv-excel]\n"
        u8"               substations-export --album ПАПКА ВЫХОД.pdf [параметры рисунка]\n"
        u8"               substations-export --album --cards ПАПКА ВЫХОД.csv|ВЫХОД.xlsx\n"
        u8"                 [--csv-excel]\n"
        u8"               substations-export --journal ПАПКА|ФАЙЛ ВЫХОД.csv|ВЫХОД.xlsx\n"
        u8"                 [--csv-excel] [--since ДАТА]\n"
        u8"Рисунки схем электроподстанций и карточки их элементов, без запуска\n"
        u8"программы, и журнал их изменений; ПАПКА — папка данных (stations.x,\n"
        u8"N.emp), ФАЙЛ — один её файл (N.emp, stations.x).\n"
        u8"\n"
        u8"  --scale N          масштаб редактора, от 1 до 20 (по умолчанию 2)\n"
        u8"  --no-labels        без надписей\n"
        u8"  --palette          screen: цвета экрана на чёрном; print: тёмные на белом\n"
        u8"                     (на бумаге по умолчанию print)\n"
        u8"  --adapter          клетки экрана VGA (по умолчанию) или EGA\n"
        u8"  --paper            лист A4 или A3 (только SVG и PDF)\n"
        u8"  --frame            на листе: рамка и основная надпись (gost, по умолчанию)\n"
        u8"                     или простой лист (none)\n"
        u8"  --cards            карточки характеристик таблицей: CSV или книга xlsx\n"
        u8"  --csv-excel        CSV для русской электронной таблицы: метка порядка байтов,\n"
        u8"                     точка с запятой, формулы обезврежены\n"
        u8"  --album            все схемы папки данных одним файлом\n"
        u8"  --journal          журнал изменений таблицей: CSV или книга xlsx\n"
        u8"  --since ДАТА       на рисунке: изменения с ДД.ММ.ГГГГ [ЧЧ:ММ] (добавленное\n"
        u8"                     жирно, убранное штрихами); в журнале: записи с неё\n"
        u8"  --since-version N  на рисунке: изменения после версии N (номер в журнале)\n"
        u8"  --help             эта справка\n"
        u8"  --version          версия программы\n"
        u8"\n"
        u8"Переменные окружения:\n"
        u8"  SUBSTATIONS_NETWORK=ИМЯ\n"
        u8"                     название сети в основной надписи (вместо первой строки\n"
        u8"                     network.txt)\n"
        u8"  TMPDIR             папка временных файлов (Linux)\n"
        u8"  SUBSTATIONS_EXPORT_PART\n"
        u8"                     служебная (Windows): часть альбома для помощника\n");
}

namespace {

// A picture is compared with one older state: by date or by version.
bool sinceOnce(ExportOptions& options, SinceKind kind, std::string& error) {
    if (options.since != SinceKind::None && options.since != kind) {
        error = u8s(u8"--since и --since-version вместе не указываются");
        return false;
    }
    options.since = kind;
    return true;
}

}  // namespace

int16_t parseExportArguments(int argc, const char* const* argv, ExportOptions& options,
                             std::string& error) {
    options = ExportOptions{};
    bool cards = false;
    bool drawingOption = false;
    bool paletteGiven = false;
    bool frameGiven = false;
    bool journal = false;
    std::string files[2];
    int fileCount = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return 1;
        } else if (arg == "--version") {
            options.version = true;
            return 1;
        } else if (arg == "--cards") {
            cards = true;
        } else if (arg == "--journal") {
            journal = true;
        } else if (arg == "--since") {
            if (!hasValue || !parseLocalDate(argv[++i], options.sinceUtc)) {
                error =
                    u8s(u8"--since: нужна дата ДД.ММ.ГГГГ, можно со временем ЧЧ:ММ "
                        u8"(24.12.2026 или \"24.12.2026 18:30\")");
                return 0;
            }
            if (!sinceOnce(options, SinceKind::Date, error)) return 0;
            options.sinceText = argv[i];
        } else if (arg == "--since-version") {
            if (!hasValue || !parseVersion(argv[++i], options.sinceVersion)) {
                error =
                    u8s(u8"--since-version: нужен номер версии, целое число от 1 "
                        u8"(номер изменения в журнале схемы)");
                return 0;
            }
            if (!sinceOnce(options, SinceKind::Version, error)) return 0;
        } else if (arg == "--csv-excel") {
            options.cardsForm = CardsForm::CsvExcel;
        } else if (arg == "--album") {
            options.album = true;
        } else if (arg == "--paper") {
            if (!hasValue || !parsePaper(argv[++i], options.paper)) {
                error = u8s(u8"--paper: нужен лист A4 или A3, можно с -portrait или -landscape");
                return 0;
            }
            drawingOption = true;
        } else if (arg == "--frame") {
            const std::string value = hasValue ? argv[++i] : "";
            if (value == "gost") {
                options.frame = true;
            } else if (value == "none") {
                options.frame = false;
            } else {
                error = u8s(u8"--frame: нужно gost или none");
                return 0;
            }
            frameGiven = true;
            drawingOption = true;
        } else if (arg == "--no-labels") {
            options.labels = false;
            drawingOption = true;
        } else if (arg == "--scale") {
            if (!hasValue || !parseScale(argv[++i], options.scale)) {
                error = u8s(u8"--scale: нужно целое число от 1 до 20");
                return 0;
            }
            drawingOption = true;
        } else if (arg == "--palette") {
            const std::string value = hasValue ? argv[++i] : "";
            if (value == "screen") {
                options.palette = ExportPalette::Screen;
            } else if (value == "print") {
                options.palette = ExportPalette::Print;
            } else {
                error = u8s(u8"--palette: нужно screen или print");
                return 0;
            }
            paletteGiven = true;
            drawingOption = true;
        } else if (arg == "--adapter") {
            const std::string value = hasValue ? argv[++i] : "";
            if (value == "vga") {
                options.adapter = VGA;
            } else if (value == "ega") {
                options.adapter = EGA;
            } else {
                error = u8s(u8"--adapter: нужно vga или ega");
                return 0;
            }
            drawingOption = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            error = u8s(u8"неизвестный параметр ") + arg;
            return 0;
        } else {
            if (fileCount == 2) {
                error = u8s(u8"лишнее имя файла: ") + arg;
                return 0;
            }
            files[fileCount++] = arg;
        }
    }
    if (fileCount < 2) {
        const char* first = options.album ? u8s(u8"папка данных") : u8s(u8"файл схемы");
        error = fileCount == 0 ? std::string(u8s(u8"нужны ")) + first + u8s(u8" и выходной файл")
                               : u8s(u8"нужен выходной файл");
        return 0;
    }
    options.schemePath = files[0];
    options.outputPath = files[1];
    const std::string ext = lowerExtension(options.outputPath);
    if (journal) {
        if (cards || options.album) {
            error =
                u8s(u8"--journal пишет журнал изменений: --cards и --album к нему не относятся");
            return 0;
        }
        if (drawingOption) {
            error =
                u8s(u8"--journal пишет таблицу: --scale, --no-labels, --palette, --adapter, "
                    u8"--paper и --frame к ней не относятся");
            return 0;
        }
        if (options.since == SinceKind::Version) {
            error = u8s(u8"--since-version относится к рисунку схемы; журнал берёт --since ДАТА");
            return 0;
        }
        options.format = ExportFormat::Journal;
        if (ext == "xlsx" && options.cardsForm == CardsForm::Csv)
            options.cardsForm = CardsForm::Xlsx;
        return 1;
    }
    if (options.since != SinceKind::None && (cards || options.album)) {
        error =
            u8s(u8"--since и --since-version отмечают изменения на рисунке одной схемы "
                u8"или выбирают записи журнала");
        return 0;
    }
    if (cards) {
        if (drawingOption) {
            error =
                u8s(u8"--cards пишет таблицу: --scale, --no-labels, --palette, --adapter, "
                    u8"--paper и --frame к ней не относятся");
            return 0;
        }
        // The output's extension is checked after the refusals of data files.
        options.format = ExportFormat::Cards;
        if (ext == "xlsx" && options.cardsForm == CardsForm::Csv)
            options.cardsForm = CardsForm::Xlsx;
        return 1;
    }
    if (options.cardsForm == CardsForm::CsvExcel) {
        error = u8s(u8"--csv-excel относится только к --cards и --journal");
        return 0;
    }
    if (options.album) {
        if (ext != "pdf") {
            error = u8s(u8"альбом — это PDF: имя выходного файла должно кончаться на .pdf: ") +
                    options.outputPath;
            return 0;
        }
        options.format = ExportFormat::Pdf;
        // An album is for paper: A4 unless asked otherwise.
        if (options.paper.name == nullptr) parsePaper("A4", options.paper);
    } else if (ext == "png") {
        options.format = ExportFormat::Png;
    } else if (ext == "svg") {
        options.format = ExportFormat::Svg;
    } else if (ext == "pdf") {
        options.format = ExportFormat::Pdf;
    } else {
        error = u8s(u8"имя выходного файла должно кончаться на .png, .svg или .pdf: ") +
                options.outputPath;
        return 0;
    }
    if (options.format == ExportFormat::Png && options.paper.name != nullptr) {
        error = u8s(u8"--paper — для векторных рисунков, SVG и PDF");
        return 0;
    }
    if (frameGiven && options.paper.name == nullptr) {
        error = u8s(u8"--frame — для листа бумаги: укажите и --paper");
        return 0;
    }
    // Paper is printed on: dark colours on white unless the screen's are asked for.
    if (options.paper.name != nullptr && !paletteGiven) options.palette = ExportPalette::Print;
    if (options.since != SinceKind::None) {
        // The marks are drawn for paper: bold and dashed strokes in dark colours on white.
        if (paletteGiven && options.palette == ExportPalette::Screen) {
            error =
                u8s(u8"изменения (--since, --since-version) отмечаются в цветах печати: "
                    u8"--palette screen к ним не относится");
            return 0;
        }
        options.palette = ExportPalette::Print;
    }
    return 1;
}

int16_t parseLocalDate(const std::string& text, long long& utc) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    char rest = 0;
    const bool withTime = text.size() == 16;
    if (text.size() != 10 && !withTime) return 0;
    const int read = withTime
                         ? std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d%c", &day, &month, &year,
                                       &hour, &minute, &rest)
                         : std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &day, &month, &year, &rest);
    if (read != (withTime ? 5 : 3)) return 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        const char expected = i == 2 || i == 5 ? '.' : i == 10 ? ' ' : i == 13 ? ':' : 0;
        if (expected ? text[i] != expected : !digit) return 0;
    }
    if (year < 1980 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return 0;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // A day the month does not have comes back as another date.
    if (t == std::time_t(-1) || tm.tm_mday != day || tm.tm_mon != month - 1) return 0;
    utc = (long long)t;
    return 1;
}

int16_t checkCardsOutput(const ExportOptions& options, std::string& error) {
    const std::string ext = lowerExtension(options.outputPath);
    if (options.cardsForm == CardsForm::Xlsx || ext == "csv") return 1;
    error = options.cardsForm == CardsForm::CsvExcel
                ? u8s(u8"--csv-excel пишет CSV: имя выходного файла должно кончаться на .csv: ") +
                      options.outputPath
                : std::string(options.format == ExportFormat::Journal ? u8s(u8"журнал")
                                                                      : u8s(u8"карточки")) +
                      u8s(u8" — это таблица: имя выходного файла должно кончаться на .csv "
                          u8"или .xlsx: ") +
                      options.outputPath;
    return 0;
}

bool hasExtension(const std::string& path, const char* extension) {
    return lowerExtension(path) == extension;
}

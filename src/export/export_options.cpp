// The command line: two file names and a few options in any order. The
// picture's format follows the output's extension; --cards asks for the
// characteristics cards instead, and then no drawing option applies.
#include "export/export_options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/graphics.h"

namespace {

std::string lowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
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
    return "usage: substations-export SCHEME.emp OUT.png|OUT.svg|OUT.pdf [--scale N] "
           "[--no-labels]\n"
           "                         [--palette screen|print] [--adapter vga|ega]\n"
           "                         [--paper A4|A3[-portrait|-landscape]] (SVG and PDF)\n"
           "       substations-export --cards SCHEME.emp OUT.csv\n"
           "       substations-export --album DATA-FOLDER OUT.pdf [drawing options]\n"
           "       substations-export --album --cards DATA-FOLDER OUT.csv\n";
}

int16_t parseExportArguments(int argc, const char* const* argv, ExportOptions& options,
                             std::string& error) {
    options = ExportOptions{};
    bool cards = false;
    bool drawingOption = false;
    bool paletteGiven = false;
    std::string files[2];
    int fileCount = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return 1;
        } else if (arg == "--cards") {
            cards = true;
        } else if (arg == "--album") {
            options.album = true;
        } else if (arg == "--paper") {
            if (!hasValue || !parsePaper(argv[++i], options.paper)) {
                error = "--paper takes A4 or A3, either with -portrait or -landscape";
                return 0;
            }
            drawingOption = true;
        } else if (arg == "--no-labels") {
            options.labels = false;
            drawingOption = true;
        } else if (arg == "--scale") {
            if (!hasValue || !parseScale(argv[++i], options.scale)) {
                error = "--scale takes a whole number from 1 to 20";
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
                error = "--palette takes screen or print";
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
                error = "--adapter takes vga or ega";
                return 0;
            }
            drawingOption = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            error = "unknown option " + arg;
            return 0;
        } else {
            if (fileCount == 2) {
                error = "too many file names: " + arg;
                return 0;
            }
            files[fileCount++] = arg;
        }
    }
    if (fileCount < 2) {
        const char* first = options.album ? "a data folder" : "a scheme file";
        error = fileCount == 0 ? std::string(first) + " and an output file are needed"
                               : "an output file is needed";
        return 0;
    }
    options.schemePath = files[0];
    options.outputPath = files[1];
    const std::string ext = lowerExtension(options.outputPath);
    if (cards) {
        if (drawingOption) {
            error =
                "--cards writes a table; --scale, --no-labels, --palette, --adapter and --paper "
                "do not apply";
            return 0;
        }
        options.format = ExportFormat::Cards;
        return 1;
    }
    if (options.album) {
        if (ext != "pdf") {
            error = "the album is a PDF: the output file must end in .pdf: " + options.outputPath;
            return 0;
        }
        options.format = ExportFormat::Pdf;
        // An album is for paper: A4 and dark on white unless asked otherwise.
        if (options.paper.name == nullptr) parsePaper("A4", options.paper);
        if (!paletteGiven) options.palette = ExportPalette::Print;
        return 1;
    }
    if (ext == "png") {
        options.format = ExportFormat::Png;
    } else if (ext == "svg") {
        options.format = ExportFormat::Svg;
    } else if (ext == "pdf") {
        options.format = ExportFormat::Pdf;
    } else {
        error = "the output file must end in .png, .svg or .pdf: " + options.outputPath;
        return 0;
    }
    if (options.format == ExportFormat::Png && options.paper.name != nullptr) {
        error = "--paper is for the vector pictures, SVG and PDF";
        return 0;
    }
    return 1;
}

bool hasExtension(const std::string& path, const char* extension) {
    return lowerExtension(path) == extension;
}

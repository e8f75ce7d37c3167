// The paper sizes by name. Kept apart from the sheets' drawing, which needs
// Cairo, so that the command line builds without it.
#include <cctype>

#include "export/sheet.h"

namespace {

struct PaperSize {
    const char* name;
    double shortMm, longMm;
};
constexpr PaperSize SIZES[] = {{"A4", 210, 297}, {"A3", 297, 420}};

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int16_t parsePaper(const std::string& name, Paper& paper) {
    const std::string n = lower(name);
    for (const PaperSize& s : SIZES) {
        const std::string base = lower(s.name);
        if (n.compare(0, base.size(), base) != 0) continue;
        const std::string rest = n.substr(base.size());
        Orientation o;
        if (rest.empty()) {
            o = Orientation::Fit;
        } else if (rest == "-portrait") {
            o = Orientation::Portrait;
        } else if (rest == "-landscape") {
            o = Orientation::Landscape;
        } else {
            return 0;
        }
        paper = {s.name, s.shortMm * POINTS_PER_MM, s.longMm * POINTS_PER_MM, o};
        return 1;
    }
    return 0;
}

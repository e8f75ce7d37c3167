// The element symbols.
//
// Each type is a short drawing program written in the units of orientation 0:
// colour group switches and primitives, each primitive with its own points.
// The point tables of the four orientations are computed from those points
// at compile time, each row a quarter turn clockwise of the one before
// ((dx, dy) becomes (-dy, dx)), with the corners of bars and rectangles put
// back into left-top, right-bottom order. The arc angles are written out.
//
// A point maps to the pixel column x + S*dx and the row trunc(y + A*(S*dy)):
// rows are truncated, never rounded, so that symbols land on the same pixel
// rows on every screen whatever the aspect.
#include "editor/symbols.h"

#include "editor/view_geometry.h"
#include "platform/graphics.h"

namespace {

enum class Op : uint8_t { End, FillGroup, LineGroup, Bar, Rectangle, Line, Disc, Circle, Arc };

struct Step {
    Op op;
    int8_t radius;
    int8_t ax, ay, bx, by;
};

constexpr Step F{Op::FillGroup, 0, 0, 0, 0, 0};
constexpr Step L{Op::LineGroup, 0, 0, 0, 0, 0};
constexpr Step bar(int8_t ax, int8_t ay, int8_t bx, int8_t by) {
    return {Op::Bar, 0, ax, ay, bx, by};
}
constexpr Step rect(int8_t ax, int8_t ay, int8_t bx, int8_t by) {
    return {Op::Rectangle, 0, ax, ay, bx, by};
}
constexpr Step ln(int8_t ax, int8_t ay, int8_t bx, int8_t by) {
    return {Op::Line, 0, ax, ay, bx, by};
}
constexpr Step disc(int8_t r, int8_t x, int8_t y) {
    return {Op::Disc, r, x, y, 0, 0};
}
constexpr Step circ(int8_t r, int8_t x, int8_t y) {
    return {Op::Circle, r, x, y, 0, 0};
}
constexpr Step arc(int8_t r) {
    return {Op::Arc, r, 0, 0, 0, 0};
}

constexpr int MAX_STEPS = 13;
constexpr int MAX_POINTS = 20;

struct Program {
    Step steps[MAX_STEPS];
};

// Orientation 0 of every type; dx grows to the right, dy downwards.
// clang-format off
constexpr Program PROGRAMS[ELEMENT_TYPES] = {
    // 0 blade
    {{F, bar(-2, -2, 2, 0), L, ln(-4, 0, -2, 0), ln(-2, -2, 2, 0), ln(2, 0, 4, 0)}},
    // 1 gap with stop
    {{F, bar(-2, -1, 2, 1), L, ln(-4, 0, -2, 0), ln(-2, -1, -2, 1), ln(2, 0, 4, 0)}},
    // 2 blade with stop
    {{F, bar(-2, -3, 2, 1), L, ln(-4, 0, -2, 0), ln(-2, -1, -2, 1), ln(-2, -2, 2, 0), ln(2, 0, 4, 0)}},
    // 3 blade with stop and inward arrow
    {{F, bar(-2, -3, 2, 1), L, ln(-4, 0, -2, 0), ln(-2, -1, -2, 1), ln(-2, -2, 2, 0), ln(2, 0, 4, 0),
      ln(0, -1, -1, -2), ln(0, -1, 1, -2), ln(0, -1, 0, -3)}},
    // 4 blade with stop and outward arrow
    {{F, bar(-2, -3, 2, 1), L, ln(-4, 0, -2, 0), ln(-2, -1, -2, 1), ln(-2, -2, 2, 0), ln(2, 0, 4, 0),
      ln(0, -3, 0, -1), ln(0, -3, -1, -2), ln(0, -3, 1, -2)}},
    // 5 open square
    {{F, bar(-2, -2, 2, 2), L, rect(-2, -2, 2, 2), ln(-4, 0, -2, 0), ln(2, 0, 4, 0)}},
    // 6 solid square
    {{L, bar(-2, -2, 2, 2), ln(-4, 0, -2, 0), ln(2, 0, 4, 0)}},
    // 7 open square with chevrons
    {{F, bar(-2, -2, 2, 2), L, rect(-2, -2, 2, 2), ln(-4, 0, -3, -1), ln(-4, 0, -3, 1), ln(-3, 0, -2, -1),
      ln(-3, 0, -2, 1), ln(4, 0, 3, -1), ln(4, 0, 3, 1), ln(3, 0, 2, -1), ln(3, 0, 2, 1)}},
    // 8 solid square with chevrons
    {{L, bar(-2, -2, 2, 2), ln(-4, 0, -3, -1), ln(-4, 0, -3, 1), ln(-3, 0, -2, -1), ln(-3, 0, -2, 1),
      ln(4, 0, 3, -1), ln(4, 0, 3, 1), ln(3, 0, 2, -1), ln(3, 0, 2, 1)}},
    // 9 rectangle with centre line
    {{F, bar(-4, -2, 4, 2), L, rect(-4, -2, 4, 2), ln(-4, 0, 4, 0)}},
    // 10 rectangle in four cells
    {{F, bar(-4, -2, 4, 2), L, rect(-4, -2, 4, 2), ln(-2, -2, -2, 2), ln(0, -2, 0, 2), ln(2, -2, 2, 2)}},
    // 11 four strokes
    {{F, bar(-4, -4, 4, 4), L, ln(-4, -4, -4, 4), ln(-2, -3, -2, 3), ln(0, -2, 0, 2), ln(2, -1, 2, 1)}},
    // 12 small ring
    {{F, disc(1, 0, 0), L, circ(1, 0, 0)}},
    // 13 dot
    {{L, disc(1, 0, 0)}},
    // 14 arrowhead
    {{F, bar(0, -2, 4, 2), L, ln(-4, 0, 0, 0), ln(0, -2, 0, 2), ln(0, -2, 4, 0), ln(0, 2, 4, 0)}},
    // 15 double ring with two strokes
    {{F, disc(4, 0, 0), L, circ(4, 0, 0), circ(3, 0, 0), ln(-1, -1, 1, -1), ln(-1, 1, 1, 1)}},
    // 16 circle with marked quarter
    {{F, disc(4, 0, 0), L, arc(4), ln(0, 0, -4, 0), ln(0, 0, 0, -4)}},
    // 17 circle with star
    {{F, disc(5, 0, 0), L, circ(5, 0, 0), ln(0, 0, -2, 0), ln(0, 0, 2, -2), ln(0, 0, 2, 2)}},
    // 18 circle with triangle
    {{F, disc(5, 0, 0), L, circ(5, 0, 0), ln(2, -2, -2, 0), ln(2, 2, 2, -2), ln(-2, 0, 2, 2)}},
    // 19 hook with ring: the ring's disc, drawn after the arch, hides the arch inside it
    {{L, arc(2), ln(-4, 0, -2, 0), F, disc(2, 2, 0), L, circ(2, 2, 0)}},
    // 20 three rings
    {{F, bar(-4, -4, 4, 4), L, circ(2, -2, -2), circ(2, 2, -2), circ(2, 0, 2)}},
    // 21 hump
    {{F, disc(2, 0, 0), L, arc(2), ln(-4, 0, -2, 0), ln(2, 0, 4, 0)}},
};
// clang-format on

// The arc of types 16, 19 and 21, start and end per orientation,
// counterclockwise, 0 pointing right.
struct AngleRow {
    int16_t start, end;
};
constexpr AngleRow ANGLES_16[4] = {{90, 360}, {0, 270}, {-90, 180}, {-180, 90}};
constexpr AngleRow ANGLES_19_21[4] = {{0, 180}, {-90, 90}, {180, 360}, {90, 270}};

const AngleRow* angleTable(int type) {
    switch (type) {
        case 16:
            return ANGLES_16;
        case 19:
        case 21:
            return ANGLES_19_21;
        default:
            return nullptr;
    }
}

constexpr int pointsOf(Op op) {
    switch (op) {
        case Op::Bar:
        case Op::Rectangle:
        case Op::Line:
            return 2;
        case Op::Disc:
        case Op::Circle:
            return 1;
        default:
            return 0;
    }
}

struct Tables {
    SymbolPoint points[ELEMENT_TYPES][4][MAX_POINTS]{};
    int8_t pointCount[ELEMENT_TYPES]{};
    int8_t firstPoint[ELEMENT_TYPES][MAX_STEPS]{};
};

constexpr Tables buildTables() {
    Tables t;
    for (int type = 0; type < ELEMENT_TYPES; ++type) {
        int n = 0;
        for (int s = 0; s < MAX_STEPS && PROGRAMS[type].steps[s].op != Op::End; ++s) {
            const Step& step = PROGRAMS[type].steps[s];
            t.firstPoint[type][s] = int8_t(n);
            if (pointsOf(step.op) >= 1) t.points[type][0][n++] = {step.ax, step.ay};
            if (pointsOf(step.op) == 2) t.points[type][0][n++] = {step.bx, step.by};
        }
        t.pointCount[type] = int8_t(n);
        for (int o = 1; o < 4; ++o) {
            for (int i = 0; i < n; ++i) {
                const SymbolPoint p = t.points[type][o - 1][i];
                t.points[type][o][i] = {int16_t(-p.dy), p.dx};
            }
            for (int s = 0; s < MAX_STEPS && PROGRAMS[type].steps[s].op != Op::End; ++s) {
                const Op op = PROGRAMS[type].steps[s].op;
                if (op != Op::Bar && op != Op::Rectangle) continue;
                SymbolPoint& a = t.points[type][o][t.firstPoint[type][s]];
                SymbolPoint& b = t.points[type][o][t.firstPoint[type][s] + 1];
                if (a.dx > b.dx) {
                    const int16_t d = a.dx;
                    a.dx = b.dx;
                    b.dx = d;
                }
                if (a.dy > b.dy) {
                    const int16_t d = a.dy;
                    a.dy = b.dy;
                    b.dy = d;
                }
            }
        }
    }
    return t;
}

constexpr Tables TABLES = buildTables();

// The layer's primitives behind the painter of drawElementSymbol.
void useColourOnScreen(void*, int colour) {
    setfillstyle(SOLID_FILL, colour);
    setcolor(colour);
}
void barOnScreen(void*, int l, int t, int r, int b) {
    ::bar(l, t, r, b);
}
void rectangleOnScreen(void*, int l, int t, int r, int b) {
    ::rectangle(l, t, r, b);
}
void lineOnScreen(void*, int x1, int y1, int x2, int y2) {
    ::line(x1, y1, x2, y2);
}
void discOnScreen(void*, int x, int y, int rx, int ry) {
    ::fillellipse(x, y, rx, ry);
}
void circleOnScreen(void*, int x, int y, int r) {
    ::circle(x, y, r);
}
void arcOnScreen(void*, int x, int y, int a, int b, int r) {
    ::arc(x, y, a, b, r);
}

constexpr SymbolPainter SCREEN_PAINTER{useColourOnScreen, barOnScreen,  rectangleOnScreen,
                                       lineOnScreen,      discOnScreen, circleOnScreen,
                                       arcOnScreen};

}  // namespace

void traceElementSymbol(int16_t type, int16_t orientation, int16_t x, int16_t y, int16_t scale,
                        int16_t fillColour, int16_t lineColour, double aspect,
                        const SymbolPainter& painter, void* context) {
    if (uint16_t(type) >= ELEMENT_TYPES) return;
    const int o = uint16_t(orientation) % 4;
    const SymbolPoint* row = TABLES.points[type][o];
    const int s = scale;
    auto column = [&](const SymbolPoint& p) { return x + s * p.dx; };
    auto pixelRow = [&](const SymbolPoint& p) {
        return int(double(y) + aspect * double(s * p.dy));
    };

    for (int i = 0; i < MAX_STEPS; ++i) {
        const Step& step = PROGRAMS[type].steps[i];
        if (step.op == Op::End) break;
        const int first = TABLES.firstPoint[type][i];
        const SymbolPoint& a = row[first < MAX_POINTS ? first : 0];
        const SymbolPoint& b = row[pointsOf(step.op) == 2 ? first + 1 : 0];
        const int radius = step.radius * s;
        switch (step.op) {
            case Op::FillGroup:
                painter.useColour(context, fillColour);
                break;
            case Op::LineGroup:
                painter.useColour(context, lineColour);
                break;
            case Op::Bar:
                painter.bar(context, column(a), pixelRow(a), column(b), pixelRow(b));
                break;
            case Op::Rectangle:
                painter.rectangle(context, column(a), pixelRow(a), column(b), pixelRow(b));
                break;
            case Op::Line:
                painter.line(context, column(a), pixelRow(a), column(b), pixelRow(b));
                break;
            case Op::Disc:
                painter.disc(context, column(a), pixelRow(a), radius, int(radius * aspect));
                break;
            case Op::Circle:
                painter.circle(context, column(a), pixelRow(a), radius);
                break;
            case Op::Arc: {
                const AngleRow& angles = angleTable(type)[o];
                painter.arc(context, x, y, angles.start, angles.end, radius);
                break;
            }
            case Op::End:
                break;
        }
    }
}

void drawElementSymbol(int16_t type, int16_t orientation, int16_t x, int16_t y, int16_t scale,
                       int16_t fillColour, int16_t lineColour) {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    traceElementSymbol(type, orientation, x, y, scale, fillColour, lineColour, view.aspect,
                       SCREEN_PAINTER, nullptr);
}

int symbolPointCount(int type) {
    if (type < 0 || type >= ELEMENT_TYPES) return 0;
    return TABLES.pointCount[type];
}

SymbolPoint symbolPoint(int type, int orientation, int index) {
    if (type < 0 || type >= ELEMENT_TYPES || index < 0 || index >= TABLES.pointCount[type])
        return {0, 0};
    return TABLES.points[type][unsigned(orientation) % 4][index];
}

bool symbolAngles(int type, int orientation, int16_t& start, int16_t& end) {
    const AngleRow* table = type >= 0 && type < ELEMENT_TYPES ? angleTable(type) : nullptr;
    if (!table) return false;
    const AngleRow& row = table[unsigned(orientation) % 4];
    start = row.start;
    end = row.end;
    return true;
}

#pragma once
// The largest scheme the editor's tables hold, the same on every compiler
// and C++ library: the editor's redraw benchmarks, native and in the web
// page, draw it.
#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/cp866_literal.h"
#include "scheme/scheme.h"

inline void buildLargestScheme() {
    // mt19937 gives the same numbers in every C++ library; its
    // distributions do not, so the range is taken by hand.
    std::mt19937 rng(2024);
    auto pick = [&](int low, int high) { return low + int(rng() % unsigned(high - low + 1)); };
    scheme.elementCount = MAX_ELEMENTS;
    for (int i = 0; i < MAX_ELEMENTS; ++i) {
        scheme.elements[i] = {uint8_t(i % 22), uint8_t((i / 22) % 4), uint8_t(1 + i % 14),
                              uint8_t(1 + i % 40), uint8_t(1 + i / 40)};
    }
    scheme.lineCount = MAX_LINES;
    for (int i = 0; i < MAX_LINES; ++i) {
        SchemeLine& l = scheme.lines[i];
        l.kind = i % 4 == 0 ? LINE_KIND_BUS : LINE_KIND_LINE;
        l.colour = uint8_t(1 + i % 14);
        if (i % 10 == 0) {  // across the whole grid
            const int k = pick(1, 254);
            if (i % 20 == 0) {
                l.column1 = 1, l.row1 = uint8_t(k), l.column2 = 254, l.row2 = uint8_t(255 - k);
            } else {
                l.column1 = uint8_t(k), l.row1 = 1, l.column2 = uint8_t(255 - k), l.row2 = 254;
            }
            continue;
        }
        l.column1 = uint8_t(pick(1, 40));
        l.row1 = uint8_t(pick(1, 28));
        const int length = pick(1, 10);
        if (i % 2) {
            l.column2 = uint8_t(std::min(l.column1 + length, 254));
            l.row2 = l.row1;
        } else {
            l.column2 = l.column1;
            l.row2 = uint8_t(std::min(l.row1 + length, 254));
        }
    }
    scheme.labelCount = MAX_LABELS;
    for (int i = 0; i < MAX_LABELS; ++i) {
        SchemeLabel& l = scheme.labels[i];
        l = {uint8_t(i % 5 == 0 ? 1 : 0),
             uint8_t(1 + i % 14),
             uint8_t(pick(1, 40)),
             uint8_t(pick(1, 28)),
             {}};
        std::snprintf(l.text, sizeof l.text, "Т-%d 10кВ яч.%d"_cp, i % 7, i);
    }
    scheme.cardCount = 0;
}

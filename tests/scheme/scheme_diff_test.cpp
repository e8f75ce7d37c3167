#include "scheme/scheme_diff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp866_literal.h"

namespace {

// Two small schemes built from a few records each.
struct Pair {
    std::unique_ptr<Scheme> then = std::make_unique<Scheme>(), now = std::make_unique<Scheme>();
};

void element(Scheme& s, uint8_t type, uint8_t orientation, uint8_t colour, uint8_t column, uint8_t row) {
    s.elements[s.elementCount++] = {type, orientation, colour, column, row};
}
void line(Scheme& s, uint8_t kind, uint8_t colour, uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2) {
    s.lines[s.lineCount++] = {kind, colour, c1, r1, c2, r2};
}
void label(Scheme& s, uint8_t column, uint8_t row, const char* text, uint8_t colour = 14) {
    SchemeLabel& b = s.labels[s.labelCount++];
    b = {0, colour, column, row, {}};
    std::strcpy(b.text, text);
}
void card(Scheme& s, uint8_t column, uint8_t row, const char* first) {
    ElementCard& c = s.cards[s.cardCount++];
    c = {{column, row}, {}};
    std::strcpy(c.textLines[0], first);
}

std::string marks(const std::vector<DiffMark>& m) {
    std::string s;
    for (DiffMark x : m) s += x == DiffMark::SAME ? 's' : x == DiffMark::CHANGED ? 'c' : 'o';
    return s;
}

struct Case {
    const char* name;
    void (*build)(Pair&);
    // Marks of then's and now's elements, lines and labels, in table order.
    const char *thenElements, *nowElements, *thenLines, *nowLines, *thenLabels, *nowLabels;
    SchemeDiffCounts counts;
    size_t changedCards;
};

SchemeDiffCounts counts(std::initializer_list<std::pair<int SchemeDiffCounts::*, int>> values) {
    SchemeDiffCounts c;
    for (const auto& [field, value] : values) c.*field = value;
    return c;
}

using C = SchemeDiffCounts;

}  // namespace

TEST(SchemeDiff, TellsWhatCameWentMovedAndChanged) {
    const Case cases[] = {
        {"the same scheme",
         [](Pair& p) {
             for (Scheme* s : {p.then.get(), p.now.get()}) {
                 element(*s, 6, 0, 14, 5, 5);
                 line(*s, LINE_KIND_LINE, 14, 1, 1, 5, 1);
                 label(*s, 3, 3, "T1");
             }
         },
         "s", "s", "s", "s", "s", "s", {}, 0},
        {"an element added and one erased",
         [](Pair& p) {
             element(*p.then, 6, 0, 14, 5, 5);
             element(*p.then, 2, 0, 14, 9, 9);
             element(*p.now, 6, 0, 14, 5, 5);
             element(*p.now, 9, 1, 14, 12, 3);
         },
         "so", "so", "", "", "", "", counts({{&C::elementsAdded, 1}, {&C::elementsRemoved, 1}}), 0},
        {"an element moved: the same symbol gone here and come there",
         [](Pair& p) {
             element(*p.then, 6, 1, 14, 5, 5);
             element(*p.now, 6, 1, 10, 7, 5);
         },
         "o", "o", "", "", "", "", counts({{&C::elementsMoved, 1}}), 0},
        {"another symbol at the same point, and another colour",
         [](Pair& p) {
             element(*p.then, 6, 0, 14, 5, 5);
             element(*p.then, 2, 0, 14, 8, 8);
             element(*p.now, 5, 0, 14, 5, 5);
             element(*p.now, 2, 0, 12, 8, 8);
         },
         "cc", "cc", "", "", "", "", counts({{&C::elementsRetyped, 1}, {&C::elementsRecoloured, 1}}), 0},
        {"a line drawn the other way round is the same line; a bus is not a line",
         [](Pair& p) {
             line(*p.then, LINE_KIND_LINE, 14, 1, 1, 5, 1);
             line(*p.then, LINE_KIND_LINE, 14, 2, 2, 2, 9);
             line(*p.now, LINE_KIND_LINE, 14, 5, 1, 1, 1);
             line(*p.now, LINE_KIND_BUS, 14, 2, 2, 2, 9);
             line(*p.now, LINE_KIND_LINE, 3, 2, 9, 2, 2);
         },
         "", "", "s" "c", "soc", "", "",
         counts({{&C::busesAdded, 1}, {&C::linesRecoloured, 1}}), 0},
        {"the same line twice, once left",
         [](Pair& p) {
             line(*p.then, LINE_KIND_BUS, 4, 1, 1, 9, 1);
             line(*p.then, LINE_KIND_BUS, 4, 9, 1, 1, 1);
             line(*p.now, LINE_KIND_BUS, 4, 1, 1, 9, 1);
         },
         "", "", "so", "s", "", "", counts({{&C::busesRemoved, 1}}), 0},
        {"labels: one changed, one added, one gone; leftovers after the zero do not count",
         [](Pair& p) {
             label(*p.then, 1, 1, "T1");
             label(*p.then, 2, 2, "QF2");
             label(*p.then, 4, 4, "old");
             label(*p.now, 1, 1, "T1");
             std::memcpy(p.now->labels[0].text + 3, "junk", 4);
             label(*p.now, 2, 2, "QF3");
             label(*p.now, 6, 6, "new");
         },
         "", "", "", "", "sco", "sco",
         counts({{&C::labelsAdded, 1}, {&C::labelsRemoved, 1}, {&C::labelsChanged, 1}}), 0},
        {"cards: one changed and one given to an element that stays; one that goes with its element is not a card's change",
         [](Pair& p) {
             for (Scheme* s : {p.then.get(), p.now.get()}) {
                 element(*s, 17, 0, 14, 5, 5);
                 element(*s, 6, 0, 14, 9, 9);
             }
             element(*p.then, 2, 0, 14, 20, 20);
             card(*p.then, 5, 5, "ТМ-6300"_cp);
             card(*p.then, 20, 20, "РЛНД"_cp);
             card(*p.now, 5, 5, "ТМН-6300"_cp);
             card(*p.now, 9, 9, "ВМП-10"_cp);
         },
         "sso", "ss", "", "", "", "",
         counts({{&C::elementsRemoved, 1}, {&C::cardsChanged, 1}, {&C::cardsAdded, 1}}), 2},
        {"a card that moves with its element is no card's change",
         [](Pair& p) {
             element(*p.then, 17, 0, 14, 5, 5);
             card(*p.then, 5, 5, "ТМ-6300"_cp);
             element(*p.now, 17, 0, 14, 6, 5);
             card(*p.now, 6, 5, "ТМ-6300"_cp);
         },
         "o", "o", "", "", "", "", counts({{&C::elementsMoved, 1}}), 0},
    };
    for (const Case& c : cases) {
        Pair p;
        c.build(p);
        SchemeDiff d;
        diffSchemes(*p.then, *p.now, d);
        EXPECT_EQ(marks(d.thenElements), c.thenElements) << c.name;
        EXPECT_EQ(marks(d.nowElements), c.nowElements) << c.name;
        EXPECT_EQ(marks(d.thenLines), c.thenLines) << c.name;
        EXPECT_EQ(marks(d.nowLines), c.nowLines) << c.name;
        EXPECT_EQ(marks(d.thenLabels), c.thenLabels) << c.name;
        EXPECT_EQ(marks(d.nowLabels), c.nowLabels) << c.name;
        const SchemeDiffCounts& g = d.counts;
        const SchemeDiffCounts& w = c.counts;
        EXPECT_EQ(std::vector<int>({g.elementsAdded, g.elementsRemoved, g.elementsMoved, g.elementsRetyped,
                                    g.elementsRecoloured, g.linesAdded, g.linesRemoved, g.linesRecoloured,
                                    g.busesAdded, g.busesRemoved, g.busesRecoloured, g.labelsAdded,
                                    g.labelsRemoved, g.labelsChanged, g.cardsAdded, g.cardsRemoved,
                                    g.cardsChanged}),
                  std::vector<int>({w.elementsAdded, w.elementsRemoved, w.elementsMoved, w.elementsRetyped,
                                    w.elementsRecoloured, w.linesAdded, w.linesRemoved, w.linesRecoloured,
                                    w.busesAdded, w.busesRemoved, w.busesRecoloured, w.labelsAdded,
                                    w.labelsRemoved, w.labelsChanged, w.cardsAdded, w.cardsRemoved,
                                    w.cardsChanged}))
            << c.name;
        EXPECT_EQ(d.changedCardPoints.size(), c.changedCards) << c.name;
        EXPECT_EQ(d.counts.any(), std::string(c.name) != "the same scheme") << c.name;
    }
}

// A diff leaves its point tables clean: the next diff of other schemes sees
// none of the last one's points.
TEST(SchemeDiff, OneDiffLeavesNothingForTheNext) {
    Pair first;
    for (int i = 0; i < 50; ++i) element(*first.then, 1, 0, 14, uint8_t(i + 1), 1);
    SchemeDiff d;
    diffSchemes(*first.then, *first.now, d);
    EXPECT_EQ(d.counts.elementsRemoved, 50);
    Pair second;
    element(*second.now, 1, 0, 14, 3, 1);
    diffSchemes(*second.then, *second.now, d);
    EXPECT_EQ(d.counts.elementsAdded, 1);
    EXPECT_EQ(d.counts.elementsRemoved, 0);
    EXPECT_EQ(marks(d.nowElements), "o");
}

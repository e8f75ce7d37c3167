/*
 * Checks diffSchemes on pairs of small schemes: the mark given to each record, the counts of
 * changes and the number of changed card points. Each case of the table builds an earlier and a
 * later scheme, and the mark vectors become strings of letters so that a whole table compares at
 * once. A second test passes one SchemeDiff through two unrelated diffs to show that nothing
 * carries over from the first.
 */
#include "scheme/scheme_diff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp866_literal.h"
#include "support/scheme_builders.h"

namespace {

// Two small schemes built from a few records each.
struct Pair {
    std::unique_ptr<Scheme> then = std::make_unique<Scheme>(), now = std::make_unique<Scheme>();
};

// One letter per record in table order: s for the same, c for changed, o for any other mark. The
// string's length therefore also checks that there is one mark per record.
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

// Sets only the named fields through pointers to members. The others keep their defaults, so the
// expectations rely on a default SchemeDiffCounts being all zero.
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
                 addSchemeElement(6, 0, 14, 5, 5, *s);
                 addSchemeLine(LINE_KIND_LINE, 14, 1, 1, 5, 1, *s);
                 addSchemeLabel(0, 14, 3, 3, "T1", *s);
             }
         },
         "s",
         "s",
         "s",
         "s",
         "s",
         "s",
         {},
         0},
        {"an element added and one erased",
         [](Pair& p) {
             addSchemeElement(6, 0, 14, 5, 5, *p.then);
             addSchemeElement(2, 0, 14, 9, 9, *p.then);
             addSchemeElement(6, 0, 14, 5, 5, *p.now);
             addSchemeElement(9, 1, 14, 12, 3, *p.now);
         },
         "so", "so", "", "", "", "", counts({{&C::elementsAdded, 1}, {&C::elementsRemoved, 1}}), 0},
        {"an element moved: the same symbol gone here and come there",
         [](Pair& p) {
             // The colour changes too, from 14 to 10, yet the pair counts once, as a move and not
             // as a recolouring as well.
             addSchemeElement(6, 1, 14, 5, 5, *p.then);
             addSchemeElement(6, 1, 10, 7, 5, *p.now);
         },
         "o", "o", "", "", "", "", counts({{&C::elementsMoved, 1}}), 0},
        {"another symbol at the same point, and another colour",
         [](Pair& p) {
             addSchemeElement(6, 0, 14, 5, 5, *p.then);
             addSchemeElement(2, 0, 14, 8, 8, *p.then);
             addSchemeElement(5, 0, 14, 5, 5, *p.now);
             addSchemeElement(2, 0, 12, 8, 8, *p.now);
         },
         "cc", "cc", "", "", "", "",
         counts({{&C::elementsRetyped, 1}, {&C::elementsRecoloured, 1}}), 0},
        {"a line drawn the other way round is the same line; a bus is not a line",
         [](Pair& p) {
             addSchemeLine(LINE_KIND_LINE, 14, 1, 1, 5, 1, *p.then);
             addSchemeLine(LINE_KIND_LINE, 14, 2, 2, 2, 9, *p.then);
             addSchemeLine(LINE_KIND_LINE, 14, 5, 1, 1, 1, *p.now);
             addSchemeLine(LINE_KIND_BUS, 14, 2, 2, 2, 9, *p.now);
             addSchemeLine(LINE_KIND_LINE, 3, 2, 9, 2, 2, *p.now);
         },
         "", "",
         "s"
         "c",
         "soc", "", "", counts({{&C::busesAdded, 1}, {&C::linesRecoloured, 1}}), 0},
        {"the same line twice, once left",
         [](Pair& p) {
             // A record can be matched only once: the single bus in now pairs with the first of
             // the two, and the second counts as removed although it covers the same stretch.
             addSchemeLine(LINE_KIND_BUS, 4, 1, 1, 9, 1, *p.then);
             addSchemeLine(LINE_KIND_BUS, 4, 9, 1, 1, 1, *p.then);
             addSchemeLine(LINE_KIND_BUS, 4, 1, 1, 9, 1, *p.now);
         },
         "", "", "so", "s", "", "", counts({{&C::busesRemoved, 1}}), 0},
        {"labels: one changed, one added, one gone; leftovers after the zero do not count",
         [](Pair& p) {
             addSchemeLabel(0, 14, 1, 1, "T1", *p.then);
             addSchemeLabel(0, 14, 2, 2, "QF2", *p.then);
             addSchemeLabel(0, 14, 4, 4, "old", *p.then);
             addSchemeLabel(0, 14, 1, 1, "T1", *p.now);
             // T1 has its zero at byte 2, so the junk from byte 3 on lies behind the text.
             // Comparing the whole field would mark this label as changed.
             std::memcpy(p.now->labels[0].text + 3, "junk", 4);
             addSchemeLabel(0, 14, 2, 2, "QF3", *p.now);
             addSchemeLabel(0, 14, 6, 6, "new", *p.now);
         },
         "", "", "", "", "sco", "sco",
         counts({{&C::labelsAdded, 1}, {&C::labelsRemoved, 1}, {&C::labelsChanged, 1}}), 0},
        {"cards: one changed and one given to an element that stays; one that goes with its "
         "element is not a card's change",
         [](Pair& p) {
             for (Scheme* s : {p.then.get(), p.now.get()}) {
                 addSchemeElement(17, 0, 14, 5, 5, *s);
                 addSchemeElement(6, 0, 14, 9, 9, *s);
             }
             // Only then has this element, so its card at 20,20 goes with it and cardsRemoved
             // stays 0. The two changed card points are 5,5 and 9,9, and the elements there keep
             // their s.
             addSchemeElement(2, 0, 14, 20, 20, *p.then);
             addSchemeCard(5, 5, {"ТМ-6300"_cp}, *p.then);
             addSchemeCard(20, 20, {"РЛНД"_cp}, *p.then);
             addSchemeCard(5, 5, {"ТМН-6300"_cp}, *p.now);
             addSchemeCard(9, 9, {"ВМП-10"_cp}, *p.now);
         },
         "sso", "ss", "", "", "", "",
         counts({{&C::elementsRemoved, 1}, {&C::cardsChanged, 1}, {&C::cardsAdded, 1}}), 2},
        {"a card that moves with its element is no card's change",
         [](Pair& p) {
             addSchemeElement(17, 0, 14, 5, 5, *p.then);
             // Matching cards by point alone would report one removed at 5,5 and one added at 6,5;
             // the card has to follow its element's move.
             addSchemeCard(5, 5, {"ТМ-6300"_cp}, *p.then);
             addSchemeElement(17, 0, 14, 6, 5, *p.now);
             addSchemeCard(6, 5, {"ТМ-6300"_cp}, *p.now);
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
        // Counts that a case expects to be zero are compared too, so an unexpected change fails
        // it. Both lists must keep the same field order.
        EXPECT_EQ(std::vector<int>({g.elementsAdded, g.elementsRemoved, g.elementsMoved,
                                    g.elementsRetyped, g.elementsRecoloured, g.linesAdded,
                                    g.linesRemoved, g.linesRecoloured, g.busesAdded, g.busesRemoved,
                                    g.busesRecoloured, g.labelsAdded, g.labelsRemoved,
                                    g.labelsChanged, g.cardsAdded, g.cardsRemoved, g.cardsChanged}),
                  std::vector<int>({w.elementsAdded, w.elementsRemoved, w.elementsMoved,
                                    w.elementsRetyped, w.elementsRecoloured, w.linesAdded,
                                    w.linesRemoved, w.linesRecoloured, w.busesAdded, w.busesRemoved,
                                    w.busesRecoloured, w.labelsAdded, w.labelsRemoved,
                                    w.labelsChanged, w.cardsAdded, w.cardsRemoved, w.cardsChanged}))
            << c.name;
        EXPECT_EQ(d.changedCardPoints.size(), c.changedCards) << c.name;
        // The expectation hangs on the case's name: renaming the first case, or adding another one
        // without changes, breaks it.
        EXPECT_EQ(d.counts.any(), std::string(c.name) != "the same scheme") << c.name;
    }
}

// A diff leaves its point tables clean: the next diff of other schemes sees
// none of the last one's points.
TEST(SchemeDiff, OneDiffLeavesNothingForTheNext) {
    Pair first;
    for (int i = 0; i < 50; ++i) addSchemeElement(1, 0, 14, uint8_t(i + 1), 1, *first.then);
    SchemeDiff d;
    diffSchemes(*first.then, *first.now, d);
    EXPECT_EQ(d.counts.elementsRemoved, 50);
    Pair second;
    // Column 3, row 1 was also a point of the first diff. Were it still remembered, this element
    // could be matched with the old one instead of being counted as added.
    addSchemeElement(1, 0, 14, 3, 1, *second.now);
    // The same d goes in again, so the 50 removals and the old marks in it must be replaced, not
    // added to.
    diffSchemes(*second.then, *second.now, d);
    EXPECT_EQ(d.counts.elementsAdded, 1);
    EXPECT_EQ(d.counts.elementsRemoved, 0);
    EXPECT_EQ(marks(d.nowElements), "o");
}

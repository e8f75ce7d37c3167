#pragma once
// The differences between two states of a scheme, "then" and "now", worked
// out from their tables alone: for every record of either state, whether the
// other state has it as it is, has it changed, or lacks it; and the counts a
// summary is made from. The editor draws from it, the history writes its
// summaries from it, and the exporter marks a sheet from it.
//
// What counts as the same object:
//   - an element by its grid point (a point holds at most one element): the
//     same type, orientation and colour there is the same element; another
//     type, orientation or colour is the element changed;
//   - a line or a bus by its kind and its two ends, in either order: another
//     colour is the line changed;
//   - a label by its anchor: another text, direction or colour is the label
//     changed;
//   - a card by its grid point: other text lines are the card changed.
// An element that is gone from one point while an element of the same type
// and orientation has come at another is counted as moved; on the screen it
// is one gone and one come all the same.
#include <cstdint>
#include <vector>

#include "scheme/scheme.h"

enum class DiffMark : uint8_t {
    SAME,     // the other state has it as it is
    CHANGED,  // the other state has it at the same place, otherwise
    ONLY,     // the other state lacks it
};

struct SchemeDiffCounts {
    int elementsAdded = 0, elementsRemoved = 0, elementsMoved = 0;
    int elementsRetyped = 0;     // another type or orientation at the same point
    int elementsRecoloured = 0;  // only the colour differs
    int linesAdded = 0, linesRemoved = 0, linesRecoloured = 0;
    int busesAdded = 0, busesRemoved = 0, busesRecoloured = 0;
    int labelsAdded = 0, labelsRemoved = 0, labelsChanged = 0;
    int cardsAdded = 0, cardsRemoved = 0, cardsChanged = 0;
    bool any() const;
};

struct SchemeDiff {
    // One mark for each record of each state, in table order.
    std::vector<DiffMark> thenElements, nowElements;
    std::vector<DiffMark> thenLines, nowLines;
    std::vector<DiffMark> thenLabels, nowLabels;
    std::vector<DiffMark> thenCards, nowCards;
    // The grid points whose card was added, removed or changed, in the order
    // of now's cards, then of the cards only then had.
    std::vector<GridPoint> changedCardPoints;
    SchemeDiffCounts counts;
};

// The differences between `then` and `now`. Pure: reads the two tables only.
void diffSchemes(const Scheme& then, const Scheme& now, SchemeDiff& diff);

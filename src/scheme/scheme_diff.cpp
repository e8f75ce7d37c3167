// The differences of two schemes. Objects that stand at a grid point
// (elements, labels, cards) are matched through a table of the 65,536 points,
// lines and buses by sorting their keys, so that two schemes at full capacity
// compare in well under a millisecond. Each side keeps at most one element,
// label and card at a point; should a damaged file hold two, the first in
// table order is the one matched, as every look-up of the editor takes it.
#include "scheme/scheme_diff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int POINTS = 256 * 256;

int pointKey(uint8_t column, uint8_t row) {
    return int(column) * 256 + int(row);
}

// The index of the first record at each grid point, -1 where none is. The
// tables of points are kept from one diff to the next and only the points
// used are cleared again, so a diff costs its records, not the grid.
enum PointTable { THEN_ELEMENTS, NOW_ELEMENTS, THEN_LABELS, THEN_CARDS, POINT_TABLES };

class PointIndex {
  public:
    explicit PointIndex(PointTable table) : at_(tableOf(table)) {}
    ~PointIndex() {
        for (int key : used_) at_[size_t(key)] = -1;
    }
    PointIndex(const PointIndex&) = delete;
    PointIndex& operator=(const PointIndex&) = delete;
    void add(uint8_t column, uint8_t row, int index) {
        const int key = pointKey(column, row);
        int16_t& slot = at_[size_t(key)];
        if (slot >= 0) return;
        slot = int16_t(index);
        used_.push_back(key);
    }
    int find(uint8_t column, uint8_t row) const { return at_[size_t(pointKey(column, row))]; }

  private:
    static std::vector<int16_t>& tableOf(PointTable table) {
        static std::vector<int16_t> tables[POINT_TABLES];
        if (tables[table].empty()) tables[table].assign(POINTS, -1);
        return tables[table];
    }
    std::vector<int16_t>& at_;  // every table's indexes fit: at most 2,000 records
    std::vector<int> used_;
};

bool sameText(const char* a, const char* b) {
    // The bytes after a field's zero mean nothing.
    return std::strncmp(a, b, TEXT_FIELD_SIZE) == 0;
}

bool sameCard(const ElementCard& a, const ElementCard& b) {
    for (int i = 0; i < CARD_LINES; ++i)
        if (!sameText(a.textLines[i], b.textLines[i])) return false;
    return true;
}

// A line or bus as a key that does not depend on the order of its ends.
uint64_t lineKey(const SchemeLine& l) {
    int a = pointKey(l.column1, l.row1), b = pointKey(l.column2, l.row2);
    if (a > b) std::swap(a, b);
    return uint64_t(l.kind) << 32 | uint64_t(a) << 16 | uint64_t(b);
}

void diffLines(const Scheme& then, const Scheme& now, SchemeDiff& d) {
    // Key and index in one number (the key takes 40 bits, an index 11), so
    // that sorting is of plain numbers, equal keys in table order.
    auto keyed = [](const Scheme& s) {
        std::vector<uint64_t> k(size_t(std::max<int16_t>(s.lineCount, 0)));
        for (size_t i = 0; i < k.size(); ++i) k[i] = lineKey(s.lines[i]) << 16 | i;
        std::sort(k.begin(), k.end());
        return k;
    };
    const std::vector<uint64_t> t = keyed(then), n = keyed(now);
    d.thenLines.assign(t.size(), DiffMark::ONLY);
    d.nowLines.assign(n.size(), DiffMark::ONLY);
    size_t i = 0, j = 0;
    while (i < t.size() && j < n.size()) {
        const uint64_t a = t[i] >> 16, b = n[j] >> 16;
        if (a < b) {
            ++i;
        } else if (b < a) {
            ++j;
        } else {
            const size_t ti = size_t(t[i] & 0xFFFF), ni = size_t(n[j] & 0xFFFF);
            const DiffMark m =
                then.lines[ti].colour == now.lines[ni].colour ? DiffMark::SAME : DiffMark::CHANGED;
            d.thenLines[ti] = m;
            d.nowLines[ni] = m;
            ++i;
            ++j;
        }
    }
    SchemeDiffCounts& c = d.counts;
    for (size_t k = 0; k < d.nowLines.size(); ++k) {
        const bool bus = now.lines[k].kind != LINE_KIND_LINE;
        if (d.nowLines[k] == DiffMark::ONLY) ++(bus ? c.busesAdded : c.linesAdded);
        if (d.nowLines[k] == DiffMark::CHANGED) ++(bus ? c.busesRecoloured : c.linesRecoloured);
    }
    for (size_t k = 0; k < d.thenLines.size(); ++k) {
        const bool bus = then.lines[k].kind != LINE_KIND_LINE;
        if (d.thenLines[k] == DiffMark::ONLY) ++(bus ? c.busesRemoved : c.linesRemoved);
    }
}

// Pairs elements gone from one point with elements of the same type and
// orientation come at another, nearest first: the moves.
int countMoves(const Scheme& then, const Scheme& now, const SchemeDiff& d) {
    std::vector<int> gone, come;
    for (size_t i = 0; i < d.thenElements.size(); ++i)
        if (d.thenElements[i] == DiffMark::ONLY) gone.push_back(int(i));
    for (size_t i = 0; i < d.nowElements.size(); ++i)
        if (d.nowElements[i] == DiffMark::ONLY) come.push_back(int(i));
    if (gone.empty() || come.empty()) return 0;
    // A nearest search for each gone element costs gone × come steps; beyond a
    // quarter of a million the pairs are taken in table order instead.
    const bool nearest = gone.size() * come.size() <= 250000;
    std::vector<bool> taken(come.size(), false);
    int moves = 0;
    for (int g : gone) {
        const SchemeElement& a = then.elements[g];
        int best = -1, bestDistance = 0;
        for (size_t k = 0; k < come.size(); ++k) {
            if (taken[k]) continue;
            const SchemeElement& b = now.elements[come[k]];
            if (b.type != a.type || b.orientation != a.orientation) continue;
            const int distance =
                std::abs(int(a.column) - int(b.column)) + std::abs(int(a.row) - int(b.row));
            if (best < 0 || distance < bestDistance) {
                best = int(k);
                bestDistance = distance;
                if (!nearest) break;
            }
        }
        if (best >= 0) {
            taken[size_t(best)] = true;
            ++moves;
        }
    }
    return moves;
}

void diffElements(const Scheme& then, const Scheme& now, SchemeDiff& d, PointIndex& thenAt,
                  PointIndex& nowAt) {
    const int tn = std::max<int16_t>(then.elementCount, 0),
              nn = std::max<int16_t>(now.elementCount, 0);
    for (int i = 0; i < tn; ++i) thenAt.add(then.elements[i].column, then.elements[i].row, i);
    for (int i = 0; i < nn; ++i) nowAt.add(now.elements[i].column, now.elements[i].row, i);
    d.thenElements.assign(size_t(tn), DiffMark::ONLY);
    d.nowElements.assign(size_t(nn), DiffMark::ONLY);
    SchemeDiffCounts& c = d.counts;
    for (int i = 0; i < nn; ++i) {
        const SchemeElement& e = now.elements[i];
        const int t = thenAt.find(e.column, e.row);
        if (t < 0 || nowAt.find(e.column, e.row) != i) continue;
        const SchemeElement& o = then.elements[t];
        DiffMark m = DiffMark::SAME;
        if (o.type != e.type || o.orientation != e.orientation) {
            m = DiffMark::CHANGED;
            ++c.elementsRetyped;
        } else if (o.colour != e.colour) {
            m = DiffMark::CHANGED;
            ++c.elementsRecoloured;
        }
        d.nowElements[size_t(i)] = m;
        d.thenElements[size_t(t)] = m;
    }
    c.elementsMoved = countMoves(then, now, d);
    for (DiffMark m : d.nowElements) c.elementsAdded += m == DiffMark::ONLY;
    for (DiffMark m : d.thenElements) c.elementsRemoved += m == DiffMark::ONLY;
    c.elementsAdded -= c.elementsMoved;
    c.elementsRemoved -= c.elementsMoved;
}

void diffLabels(const Scheme& then, const Scheme& now, SchemeDiff& d) {
    PointIndex thenAt(THEN_LABELS);
    const int tn = std::max<int16_t>(then.labelCount, 0), nn = std::max<int16_t>(now.labelCount, 0);
    for (int i = 0; i < tn; ++i) thenAt.add(then.labels[i].column, then.labels[i].row, i);
    d.thenLabels.assign(size_t(tn), DiffMark::ONLY);
    d.nowLabels.assign(size_t(nn), DiffMark::ONLY);
    SchemeDiffCounts& c = d.counts;
    for (int i = 0; i < nn; ++i) {
        const SchemeLabel& b = now.labels[i];
        const int t = thenAt.find(b.column, b.row);
        if (t < 0 || d.thenLabels[size_t(t)] != DiffMark::ONLY) continue;
        const SchemeLabel& o = then.labels[t];
        const bool same =
            o.direction == b.direction && o.colour == b.colour && sameText(o.text, b.text);
        d.nowLabels[size_t(i)] = d.thenLabels[size_t(t)] =
            same ? DiffMark::SAME : DiffMark::CHANGED;
        c.labelsChanged += !same;
    }
    for (DiffMark m : d.nowLabels) c.labelsAdded += m == DiffMark::ONLY;
    for (DiffMark m : d.thenLabels) c.labelsRemoved += m == DiffMark::ONLY;
}

// A card that came or went with its element (a new, erased or moved
// element) is told by the element; only a card given to, or taken from, an
// element that stands in both states counts as a card of its own.
void diffCards(const Scheme& then, const Scheme& now, SchemeDiff& d,
               const PointIndex& thenElementAt, const PointIndex& nowElementAt) {
    PointIndex thenAt(THEN_CARDS);
    const int tn = std::max<int16_t>(then.cardCount, 0), nn = std::max<int16_t>(now.cardCount, 0);
    for (int i = 0; i < tn; ++i) thenAt.add(then.cards[i].point.column, then.cards[i].point.row, i);
    d.thenCards.assign(size_t(tn), DiffMark::ONLY);
    d.nowCards.assign(size_t(nn), DiffMark::ONLY);
    SchemeDiffCounts& c = d.counts;
    auto standsInBoth = [&](const GridPoint& p) {
        return thenElementAt.find(p.column, p.row) >= 0 && nowElementAt.find(p.column, p.row) >= 0;
    };
    for (int i = 0; i < nn; ++i) {
        const ElementCard& card = now.cards[i];
        const int t = thenAt.find(card.point.column, card.point.row);
        if (t >= 0 && d.thenCards[size_t(t)] == DiffMark::ONLY) {
            const bool same = sameCard(then.cards[t], card);
            d.nowCards[size_t(i)] = d.thenCards[size_t(t)] =
                same ? DiffMark::SAME : DiffMark::CHANGED;
            if (!same) {
                ++c.cardsChanged;
                d.changedCardPoints.push_back(card.point);
            }
        } else if (standsInBoth(card.point)) {
            ++c.cardsAdded;
            d.changedCardPoints.push_back(card.point);
        }
    }
    for (int t = 0; t < tn; ++t) {
        if (d.thenCards[size_t(t)] != DiffMark::ONLY || !standsInBoth(then.cards[t].point))
            continue;
        ++c.cardsRemoved;
        d.changedCardPoints.push_back(then.cards[t].point);
    }
}

}  // namespace

bool SchemeDiffCounts::any() const {
    return elementsAdded || elementsRemoved || elementsMoved || elementsRetyped ||
           elementsRecoloured || linesAdded || linesRemoved || linesRecoloured || busesAdded ||
           busesRemoved || busesRecoloured || labelsAdded || labelsRemoved || labelsChanged ||
           cardsAdded || cardsRemoved || cardsChanged;
}

void diffSchemes(const Scheme& then, const Scheme& now, SchemeDiff& diff) {
    diff = SchemeDiff{};
    PointIndex thenAt(THEN_ELEMENTS), nowAt(NOW_ELEMENTS);
    diffElements(then, now, diff, thenAt, nowAt);
    diffLines(then, now, diff);
    diffLabels(then, now, diff);
    diffCards(then, now, diff, thenAt, nowAt);
}

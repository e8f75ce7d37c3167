// The editor's history keeps whole images of the scheme's four tables, the
// bytes the scheme file would hold, so that undoing every step gives back the
// file as it was read. A scheme is small (a few kilobytes as a rule, under
// 100 KB with every table full), so whole images cost less thought than
// differences and cannot drift from the tables.
//
// Before each command the loop takes the image of the tables; after it, an
// image that differs becomes an undo step. Undo swaps the tables with the
// newest undo step and keeps the current ones as a redo step; redo does the
// opposite.
#include "editor/history.h"

#include <cassert>
#include <deque>
#include <vector>

#include "editor/scheme_view.h"
#include "scheme/scheme.h"
#include "textui/keyboard.h"

namespace {

using Image = std::vector<uint8_t>;

// A step that is not there is refused with the beep of a refused key.
constexpr int16_t REFUSED_HZ = 261, REFUSED_MS = 50;

std::deque<Image> undoImages;
std::deque<Image> redoImages;
Image before;   // the tables before the running command
Image scratch;  // the tables after it, compared with `before`

void takeImage(Image& image) {
    image.resize(MAX_SCHEME_FILE_SIZE);
    image.resize(size_t(encodeScheme(scheme, image.data())));
}

// Puts `image` into the tables and keeps what they held on `other`.
void swapIn(std::deque<Image>& from, std::deque<Image>& other) {
    Image current;
    takeImage(current);
    other.push_back(std::move(current));
    const Image& image = from.back();
    const int16_t decoded = decodeScheme(image.data(), int(image.size()), scheme);
    assert(decoded == 1 && "an image of the tables reads back");
    (void)decoded;
    from.pop_back();
    redrawScheme();
}

}  // namespace

void startHistory() {
    undoImages.clear();
    redoImages.clear();
}

void endHistory() {
    startHistory();
    before = Image();
    scratch = Image();
}

void rememberScheme() {
    takeImage(before);
}

void recordChange() {
    takeImage(scratch);
    if (scratch == before) return;
    if (undoImages.size() >= size_t(HISTORY_STEPS)) undoImages.pop_front();
    undoImages.push_back(std::move(before));
    before = Image();
    redoImages.clear();
}

int16_t isHistoryKey(KeyCode key) {
    return key == KEY_CTRL_Z || key == KEY_CTRL_Y || key == KEY_CTRL_SHIFT_Z;
}

void historyCommand(KeyCode key) {
    const bool undo = key == KEY_CTRL_Z;
    std::deque<Image>& from = undo ? undoImages : redoImages;
    if (from.empty()) {
        beep(REFUSED_HZ, REFUSED_MS);
        return;
    }
    swapIn(from, undo ? redoImages : undoImages);
}

int undoSteps() {
    return int(undoImages.size());
}
int redoSteps() {
    return int(redoImages.size());
}

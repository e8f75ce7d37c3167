// The decisions of a copy that follows a file another copy writes: one round
// of looking, and what a read leaves behind.
#include "platform/follow.h"

#include <gtest/gtest.h>

using namespace follow;

namespace {

FileStamp file(long long size, long long modifiedNs, uint64_t id = 7) {
    return {Found::FILE, size, modifiedNs, id};
}
FileStamp found(Found f) {
    return {f, 0, 0, 0};
}

const FileStamp V1 = file(2308, 1000);
const FileStamp V2 = file(2308, 2000);
const FileStamp LOCK = file(60, 500, 9);
const FileStamp NO_LOCK = found(Found::MISSING);

}  // namespace

TEST(FollowDecision, RoundTable) {
    struct Case {
        const char* what;
        FileStamp data, lock;
        bool busy, changedHere, followLock;
        bool read, offer;
        Note note;
    };
    const Case cases[] = {
        {"nothing changed", V1, LOCK, false, false, true, false, false, Note::NONE},
        {"a save: read", V2, LOCK, false, false, true, true, false, Note::NONE},
        {"another file put in place, same size and time", file(2308, 1000, 8), LOCK, false, false,
         true, true, false, Note::NONE},
        {"a save while a box is open: later", V2, LOCK, true, false, true, false, false,
         Note::NONE},
        {"a save over a version changed here", V2, LOCK, false, true, true, false, false,
         Note::CHANGED_HERE},
        {"share down", found(Found::UNREACHABLE), found(Found::UNREACHABLE), false, false, true,
         false, false, Note::UNREACHABLE},
        {"removed", found(Found::MISSING), LOCK, false, false, true, false, false, Note::GONE},
        {"a folder in its place", found(Found::NOT_FILE), LOCK, false, false, true, false, false,
         Note::NOT_FILE},
        {"holder left", V1, NO_LOCK, false, false, true, false, true, Note::NONE},
        {"holder left after a save", V2, NO_LOCK, false, false, true, true, true, Note::NONE},
        {"holder left while a box is open", V1, NO_LOCK, true, false, true, false, false,
         Note::NONE},
        {"no lock followed (read-only file)", V1, NO_LOCK, false, false, false, false, false,
         Note::NONE},
        {"another holder's lock", V1, file(61, 700, 10), false, false, true, false, false,
         Note::NONE},
        {"lock not to be looked at", V1, found(Found::UNREACHABLE), false, false, true, false,
         false, Note::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Followed state = startFollowing(V1, LOCK);
        const Step step = decide(state, {c.data, c.lock, 100}, c.busy, c.changedHere, c.followLock);
        EXPECT_EQ(step.read, c.read);
        EXPECT_EQ(step.offer, c.offer);
        EXPECT_EQ(step.next.note, c.note);
    }
}

// A file that was not there when it was opened (a scheme never saved).
TEST(FollowDecision, FromAMissingFile) {
    const struct {
        const char* what;
        FileStamp data;
        bool read;
        Note note;
    } cases[] = {
        {"still missing: nothing to say", found(Found::MISSING), false, Note::NONE},
        {"saved for the first time: read", V1, true, Note::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Step step = decide(startFollowing(found(Found::MISSING), NO_LOCK),
                                 {c.data, NO_LOCK, 100}, false, false, false);
        EXPECT_EQ(step.read, c.read);
        EXPECT_EQ(step.next.note, c.note);
    }
}

TEST(FollowDecision, OfferPutOffByABoxComesWhenItCloses) {
    Followed state = startFollowing(V1, LOCK);
    Step step = decide(state, {V1, NO_LOCK, 100}, true, false, true);
    EXPECT_FALSE(step.offer);
    step = decide(step.next, {V1, NO_LOCK, 1100}, false, false, true);
    EXPECT_TRUE(step.offer);
    // Declined: not offered again until a holder comes and goes once more.
    step = decide(step.next, {V1, NO_LOCK, 2100}, false, false, true);
    EXPECT_FALSE(step.offer);
    step = decide(step.next, {V1, LOCK, 3100}, false, false, true);
    step = decide(step.next, {V1, NO_LOCK, 4100}, false, false, true);
    EXPECT_TRUE(step.offer);
}

TEST(FollowDecision, ReadResults) {
    struct Case {
        const char* what;
        Read result;
        bool nextRoundReads;  // at the same stamp V2, a moment later
        Note note;
    };
    const Case cases[] = {
        {"whole: shown, not read again at once", Read::WHOLE, false, Note::NONE},
        {"same bytes", Read::SAME, false, Note::NONE},
        {"changing under the read: tried again", Read::CHANGING, true, Note::NONE},
        {"damaged: kept out, not read again", Read::DAMAGED, false, Note::DAMAGED},
        {"unreadable: tried again", Read::UNREADABLE, true, Note::UNREACHABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Followed state = startFollowing(V1, LOCK);
        const Followed after = afterRead(state, c.result, V2, 100);
        EXPECT_EQ(after.note, c.note);
        const Step step = decide(after, {V2, LOCK, 200}, false, false, true);
        EXPECT_EQ(step.read, c.nextRoundReads);
        EXPECT_EQ(step.next.note, c.note);
    }
}

TEST(FollowDecision, DamagedFileReplacedByAGoodOneIsRead) {
    Followed state = afterRead(startFollowing(V1, LOCK), Read::DAMAGED, V2, 100);
    const FileStamp v3 = file(2308, 3000);
    const Step step = decide(state, {v3, LOCK, 1100}, false, false, true);
    EXPECT_TRUE(step.read);
    EXPECT_EQ(afterRead(step.next, Read::WHOLE, v3, 1100).note, Note::NONE);
}

// Two saves within one tick of a coarse stamp look the same: the version read
// after the first is read once more a while later, once.
TEST(FollowDecision, AVersionReadIsConfirmedOnceLater) {
    Followed state = afterRead(startFollowing(V1, LOCK), Read::WHOLE, V2, 1000);
    EXPECT_FALSE(decide(state, {V2, LOCK, 1000 + CONFIRM_AFTER_MS - 1}, false, false, true).read);
    EXPECT_FALSE(decide(state, {V2, LOCK, 1000 + CONFIRM_AFTER_MS}, true, false, true).read);
    const Step due = decide(state, {V2, LOCK, 1000 + CONFIRM_AFTER_MS}, false, false, true);
    ASSERT_TRUE(due.read);
    state = afterRead(due.next, Read::SAME, V2, 1000 + CONFIRM_AFTER_MS);
    EXPECT_FALSE(decide(state, {V2, LOCK, 99000}, false, false, true).read);
    // Across the clock's wrap as well.
    state = afterRead(startFollowing(V1, LOCK), Read::WHOLE, V2, 0xFFFFFF00u);
    EXPECT_FALSE(decide(state, {V2, LOCK, 0xFFFFFFF0u}, false, false, true).read);
    EXPECT_TRUE(decide(state, {V2, LOCK, CONFIRM_AFTER_MS}, false, false, true).read);
}

TEST(FollowDecision, ShareBackClearsItsNote) {
    Step step = decide(startFollowing(V1, LOCK), {found(Found::UNREACHABLE), LOCK, 100}, false,
                       false, true);
    EXPECT_EQ(step.next.note, Note::UNREACHABLE);
    step = decide(step.next, {V1, LOCK, 1100}, false, false, true);
    EXPECT_FALSE(step.read);
    EXPECT_EQ(step.next.note, Note::NONE);
}

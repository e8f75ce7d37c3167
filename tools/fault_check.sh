#!/usr/bin/env bash
# Puts small faults into a private copy of the sources, one at a time, builds
# it, runs the unit tests and lists the faults that no test caught. The
# faults are of the kinds that once passed every test: a text field copied
# only up to its zero, a record not cleared, a mode or an owner not kept, a
# flush left out, a margin halved, a stroke shortened, a key's text kept;
# and the faults a share brings out: a file that stops answering taken for
# one that is missing, a lock file seen before its text, a busy rename not
# tried again.
#
# Usage: tools/fault_check.sh [NAME-PATTERN]
#   NAME-PATTERN (grep -E) picks faults by name; all of them by default.
# The copy and its build live in build/fault-check (FAULT_CHECK_DIR), and are
# kept for the next run, which then only rebuilds what the faults touch.
# Slow (a build and the unit tests a fault): not part of ./test; run it
# before closing work that changes a tested area. The check of the README's
# pictures runs with the unit tests.
#
# Each fault is a line of the table below: a name, the file, the text as it
# stands (exactly once in the file) and the text that replaces it, separated
# by " | "; lines from "#" are comments. A fault whose text is no longer in
# its file is reported as stale, never counted as caught.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${FAULT_CHECK_DIR:-$root/build/fault-check}"
pattern="${1:-.}"
jobs="${FAULT_CHECK_JOBS:-8}"

FAULTS=$(cat <<'EOF'
new-name-up-to-its-zero | src/shell/station_table.cpp | std::memcpy(row.name, buffer, STATION_NAME_SIZE); | std::strcpy(row.name, buffer);
register-names-written-up-to-their-zero | src/shell/station_table.cpp | std::memcpy(slot + 2, table.rows[k].name, STATION_NAME_SIZE); | std::strncpy(reinterpret_cast<char*>(slot + 2), table.rows[k].name, STATION_NAME_SIZE);
# Not checked: leaving out the clearing of a new label's record cannot be
# seen from outside, since the line editor clears the field behind the text.
new-card-record-not-cleared | src/editor/card.cpp | std::memset(scheme.cards[index].textLines, 0, sizeof scheme.cards[index].textLines); | ;
esc-puts-back-only-the-text | src/textui/edit_keys.cpp | std::memcpy(b, e.original, size_t(e.originalSize)); | std::memcpy(b, e.original, size_t(e.length) + 1);
save-resets-the-mode | src/platform/posix/files.cpp | target.mode = int(st.st_mode & 07777); | target.mode = 0644;
save-gives-the-file-away | src/platform/posix/files.cpp | if (st.st_uid != ::geteuid()) target.owner = int(st.st_uid); | ;
temporary-file-not-flushed | src/platform/save_policy.cpp | ok = ok && flushFile(fd); | ;
folder-not-flushed | src/platform/posix/files.cpp | const bool ok = flushFile(fd); | const bool ok = true;
export-right-margin-halved | src/export/export_picture.cpp | right = std::max(right, box.right + 1 + PICTURE_MARGIN_PX); | right = std::max(right, box.right + 1 + PICTURE_MARGIN_PX / 2);
export-top-margin-dropped | src/export/export_picture.cpp | if (box.top < top + EDGE) top = std::min(top, box.top - PICTURE_MARGIN_PX); | if (box.top < top + EDGE) top = std::min(top, box.top);
hidden-labels-size-the-picture | src/export/export_picture.cpp | if (!g.labels) return box; | if (false) return box;
renamed-name-keeps-the-old-tail | src/textui/edit_keys.cpp | if (key != KEY_ESC && e.length < e.maxLength) | if (false)
scheme-texts-written-up-to-their-zero | src/scheme/scheme_file.cpp | std::memcpy(out_ + length_, field, TEXT_FIELD_SIZE); | std::strncpy(reinterpret_cast<char*>(out_ + length_), field, TEXT_FIELD_SIZE);
new-number-after-the-last | src/shell/station_table.cpp | int16_t id = 1; | int16_t id = int16_t(s.count + 1);
symbol-9-stroke-halved | src/editor/symbols.cpp | {{F, bar(-4, -2, 4, 2), L, rect(-4, -2, 4, 2), ln(-4, 0, 4, 0)}}, | {{F, bar(-4, -2, 4, 2), L, rect(-4, -2, 4, 2), ln(-4, 0, 0, 0)}},
symbols-turn-the-wrong-way | src/editor/symbols.cpp | t.points[type][o][i] = {int16_t(-p.dy), p.dx}; | t.points[type][o][i] = {p.dy, int16_t(-p.dx)};
failed-look-taken-for-missing | src/platform/data_read.cpp | if (fileOps().lookAt(path.c_str(), look) != 0) { | if (fileOps().lookAt(path.c_str(), look) != 0) { errno = ENOENT;
failed-look-taken-for-missing-at-the-open | src/platform/posix/files.cpp | if (fileOps().lookAt(path.c_str(), look) != 0) return -1; | if (fileOps().lookAt(path.c_str(), look) != 0) { errno = ENOENT; return -1; }
lock-made-beside-a-name-not-looked-at | src/platform/posix/files.cpp | } else if (errno != ENOENT) { | } else if (false) {
lock-beside-an-unlooked-name-not-known | src/platform/lock_protocol.cpp | return errno == EINVAL ? LockResult::UNAVAILABLE : lockNotKnown(name); | return LockResult::UNAVAILABLE;
short-u-keeps-its-case | src/platform/codepage.cpp | for (int b = 0xF0; b <= 0xF6; b += 2) | for (int b = 0xF0; b <= 0xF4; b += 2)
failed-read-taken-for-a-whole-file | src/platform/data_read.cpp | if (!whole || closed != 0 || | if (closed != 0 ||
unreadable-file-written | src/platform/save_policy.cpp | if (!usableName(name) || dataFileUnreadable(name) || dataFileLockLost(name) || | if (!usableName(name) || dataFileLockLost(name) ||
row-gone-though-its-scheme-stays | src/shell/station_table.cpp | if (setSchemeAside(row.id) == Aside::DONE) return; | if (true) return;
no-system-locks-taken-for-a-free-lock | src/platform/lock_protocol.cpp | return lockHeldElsewhere(errno) ? SystemLock::HELD_ELSEWHERE : SystemLock::NONE; | return lockHeldElsewhere(errno) ? SystemLock::HELD_ELSEWHERE : SystemLock::TAKEN;
lock-file-shown-before-its-text | src/platform/lock_protocol.cpp | const int linked = written ? lockNameOps().link(side.c_str(), lockPath.c_str()) : -1; | const int linked = (errno = EPERM, -1);
empty-lock-file-judged-at-once | src/platform/lock_protocol.cpp | bool staysAsItIs(const std::string& lockPath, const std::string& text) { | bool staysAsItIs(const std::string& lockPath, const std::string& text) { return true;
busy-rename-not-tried-again | src/platform/save_policy.cpp | return retryWhileBusy([&] { return ops().rename(from, to) == 0; }, busyForAMoment) ? 0 : -1; | return ops().rename(from, to);
save-check-skipped | src/platform/save_policy.cpp | if (guard != nullptr) return placeGuarded(place, temp, hold, *guard); | if (false) return placeGuarded(place, temp, hold, *guard);
conflict-copy-of-another-case | src/platform/conflict_copy.cpp | if (!findFileInFolder(place.folder, name).empty()) continue; | ;
other-machine-judged-by-its-pid | src/platform/lock_file.cpp | f.owner.machine == f.ourMachine && f.owner.system == f.ourSystem; | true;
tidied-by-this-pcs-clock | src/platform/stale_files.cpp | const long long now = clock.now(); | const long long now = look.modified + OTHER_MACHINE_GRACE_S;
take-over-works-on-what-was-read | src/editor/editor.cpp | const bool reread = loadScheme(schemeFileName) != 0; | const bool reread = true;
lock-the-share-kept-dropped | src/platform/lock_protocol.cpp | if (state == LockState::UNSURE) return false; | if (false) return false;
two-spellings-edited | src/editor/editor.cpp | } else if (twoSpellings) { | } else if (false) {
no-lock-file-pretended | src/shell/station_table.cpp | } else if (lock == LockResult::NO_FILE && !registerViewOnly && | } else if (false &&
folder-gone-taken-for-a-take-over | src/platform/lock_protocol.cpp | return lockFolderGone(held.lockPath) ? LockState::FOLDER_GONE : LockState::LOST; | return LockState::LOST;
ins-skips-a-number-on-a-share-that-is-down | src/shell/station_table.cpp | if (leftover == Aside::UNKNOWN) { | if (false) {
kept-scheme-not-offered | src/shell/station_table.cpp | if (writeRegister()) offerKeptScheme(id, keptBefore); | writeRegister();
ctrl-key-text-kept | src/platform/sdl/sdl_backend.cpp | swallowText_ = r.kind != KeyDownResult::TEXT; | swallowText_ = false;
clicks-on-the-bands-kept | src/platform/sdl/sdl_backend.cpp | if (!windowToPicture(geometry, presentedSize(), windowX, windowY, event.x, event.y)) return; | windowToPicture(geometry, presentedSize(), windowX, windowY, event.x, event.y);
window-title-not-set | src/platform/sdl/sdl_backend.cpp | SDL_SetWindowTitle(window_, utf8); | (void)utf8;
# The history: a version kept before its record, a failed save's traces
# left, a pending record taken for landed, a record that did not land shown,
# a history trouble told for a save that failed anyway, thinning left out,
# a file's changes shown out of their order, a start that settles a scheme
# from the records it read before it took the lock.
history-version-before-its-record | src/history/history_store.cpp | pending = append(h, recordLine(r), false) && keepVersion(h, r, old, linked); | pending = keepVersion(h, r, old, linked) && append(h, recordLine(r), false);
history-failed-save-not-taken-back | src/history/history_store.cpp | if (!landed) { | if (false) {
history-pending-taken-for-landed | src/history/history_store.cpp | const bool landed = digestOf(h, last->after) == now.digest; | const bool landed = true;
history-unlanded-record-shown | src/history/history_journal.cpp | if (r.status == RecordStatus::NOT_LANDED) continue; | ;
history-trouble-told-for-a-failed-save | src/history/history_store.cpp | if (error == ENOSYS || (landed && !pending && error != 0)) troubleOf(error); | if (error != 0) troubleOf(error);
history-never-thinned | src/history/history_store.cpp | if (r.number % THINNING_STEP == 0) thin(h); | ;
history-version-written-through-in-place | src/history/history_store.cpp | if (writtenThrough) { | if (false) {
history-journal-out-of-file-order | src/history/history_journal.cpp | order[i] = {sameFile ? std::max(utc, order[i - 1].first) : utc, i}; | order[i] = {sameFile ? utc : utc, i};
history-start-settles-from-what-it-read-unlocked | src/history/history_store.cpp | if (openHistory(h, name.c_str(), DataFileKind::SCHEME, false)) settleFile(h); | settleFile(h);
album-leaves-out-read-only-schemes | src/export/album.cpp | // A read-only scheme is drawn: the program shows it for viewing. | if (look.readOnly) { e.reason = "ro"; e.why = "ro"; return; }
signature-date-without-its-signer | src/export/main_inscription.cpp | if (role == DRAWN_BY && !b.people[role].empty()) | if (role == DRAWN_BY)
signature-names-each-in-its-size | src/export/main_inscription.cpp | const double nameSize = columnSize(cr, names, TYPE_3_5, COLUMNS[3] - COLUMNS[2] - 2 * PADDING); | const double nameSize = TYPE_3_5;
lettering-below-the-least-type | src/export/main_inscription.cpp | constexpr double LEAST_SIZE = 1.8 * MM / CAP_HEIGHT; | constexpr double LEAST_SIZE = 1.5 * MM / CAP_HEIGHT;
organisation-in-the-genitive | src/export/drawing_names.cpp | block.organisation = names.organisation; | block.organisation = names.network;
pdf-author-left-out | src/export/drawing_names.cpp | info.author = names.people[DRAWN_BY]; | ;
workbook-names-another-program | src/export/cards_xlsx.cpp | if (readZipEntry(out, "docProps/app.xml", application)) { | if (false) {
start-folder-without-data-taken | src/shell/startup.cpp | if (!here.empty() && (folderHasData(here) || startFolderChosenByUser(here))) | if (!here.empty())
menu-start-taken-as-chosen | src/platform/posix/start_folder.cpp | return variable("SUBSTATIONS_FROM_MENU").empty() && !isDesktopStartFolder(path); | return !isDesktopStartFolder(path);
# A change written at once held back until the exit: a crash before then
# loses it.
register-addition-held-back-to-the-exit | src/shell/station_table.cpp | row.nameEnd = 0; | row.nameEnd = 0; ++s.count; drawStationPanel(); registerLags = true; return;
register-renaming-held-back-to-the-exit | src/shell/station_table.cpp | if (std::memcmp(before, s.rows[s.cursor].name, STATION_NAME_SIZE) != 0) writeRegister(); | if (std::memcmp(before, s.rows[s.cursor].name, STATION_NAME_SIZE) != 0) registerLags = true;
register-deletion-held-back-to-the-exit | src/shell/station_table.cpp | if (!writeRegister() || numberTaken(s, row.id)) return; | registerLags = true; if (numberTaken(s, row.id)) return;
row-brought-back-only-in-memory | src/shell/station_table.cpp | s.rows[s.cursor] = row; | s.rows[s.cursor] = row; ++s.count; drawStationPanel(); registerLags = true; errorBox("Схему подстанции нельзя убрать из папки:\nподстанция не удалена"_cp); return;
failed-register-write-not-made-up-before-the-editor | src/shell/station_table.cpp | if (registerLags) writeRegister(); | ;
# A permission fallback dropped: met only by an ordinary user, never by root.
file-of-another-account-taken-for-unreadable | src/platform/data_read.cpp | return isOneOf(error, {EACCES, EPERM, EROFS}); | return isOneOf(error, {EPERM, EROFS});
unreadable-file-not-remembered | src/platform/data_read.cpp | if (errno != EINVAL) markUnreadable(name); | ;
folder-that-takes-no-file-not-known | src/platform/file_common.cpp | return isOneOf(error, {EACCES, EPERM}); | return isOneOf(error, {EPERM});
no-lock-file-in-a-closed-folder-taken-for-a-failing-share | src/platform/lock_protocol.cpp | {EACCES, EPERM, EROFS, ENOSPC, EMLINK, ENAMETOOLONG, ENOSYS, EOPNOTSUPP, ENOTSUP | {EPERM, EROFS, ENOSPC, EMLINK, ENAMETOOLONG, ENOSYS, EOPNOTSUPP, ENOTSUP
lock-file-of-another-account-taken-for-a-failing-share | src/platform/lock_protocol.cpp | if (isOneOf(errno, {EACCES, EPERM})) return busyWithUnknownHolder(key); | ;
process-of-another-account-taken-for-gone | src/platform/posix/machine.cpp | return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); | return pid > 0 && pid <= INT_MAX && ::kill(pid_t(pid), 0) == 0;
unlisted-folder-failing-every-save | src/platform/posix/files.cpp | if (fd < 0) return folderRefusesFiles(errno); | if (fd < 0) return false;
folder-in-a-closed-folder-taken-for-missing | src/platform/posix/start_folder.cpp | return errno == EACCES ? FolderState::UNREADABLE : FolderState::MISSING; | return FolderState::MISSING;
unlisted-start-folder-taken | src/platform/posix/start_folder.cpp | if (dir == nullptr) return FolderState::UNREADABLE; | if (dir == nullptr) return FolderState::USABLE;
unentered-start-folder-taken | src/platform/posix/start_folder.cpp | return ::access(path.c_str(), X_OK) == 0 ? FolderState::USABLE : FolderState::UNREADABLE; | return FolderState::USABLE;
# A key whose work the screen shows only after a later redraw, or never.
added-row-not-drawn | src/shell/station_table.cpp | row.nameEnd = 0; | row.nameEnd = 0; auto drawStationPanel = [] {};
deleted-row-left-on-the-screen | src/shell/station_table.cpp | --s.count; | --s.count; auto drawStationPanel = [] {};
help-line-kept-after-tab | src/shell/main_screen.cpp | drawHelpLine(INSTRUCTION_HELP); | ;
station-panel-not-redrawn-when-it-scrolls | src/shell/main_screen.cpp | if (m.redraw) drawStationPanel(); | ;
instruction-panel-not-redrawn-when-it-scrolls | src/shell/main_screen.cpp | if (m.redraw) drawInstructionPanel(); | ;
panel-not-redrawn-when-typing-scrolls-it | src/shell/type_ahead.cpp | if (m.redraw) drawStationPanel(); | ;
# A table of letters off by one row: a capital that no longer finds its
# small letter, two letters of the code page swapped.
file-names-fold-yo-apart | src/platform/codepage.cpp | for (int b = 0xF0; b <= 0xF6; b += 2) | for (int b = 0xF2; b <= 0xF6; b += 2)
file-names-miss-ya | src/platform/codepage.cpp | for (int b = 0x90; b <= 0x9F; ++b) | for (int b = 0x90; b < 0x9F; ++b)
unreadable-names-miss-pe | src/platform/codepage.cpp | for (int b = 0x80; b <= 0x8F; ++b) | for (int b = 0x80; b < 0x8F; ++b)
code-page-hard-and-yery-swapped | src/platform/codepage.h | 0x0429, 0x042A, 0x042B, 0x042C | 0x0429, 0x042B, 0x042A, 0x042C
# A sheet or a workbook that no longer looks as promised: a margin lost on
# one side, the picture against the frame or the title block, a format gone.
frame-drawn-without-the-binding-margin | src/export/main_inscription.cpp | cairo_rectangle(cr, l.frameLeft, l.frameTop, l.frameRight - l.frameLeft, | cairo_rectangle(cr, l.frameTop, l.frameTop, l.frameRight - l.frameTop,
plain-sheet-right-margin-dropped | src/export/sheet.cpp | l.areaRight = l.width - MARGIN; | l.areaRight = l.width;
framed-picture-against-the-frame-on-the-right | src/export/sheet.cpp | l.areaRight = l.frameRight - FRAME_GAP; | l.areaRight = l.frameRight;
plain-picture-against-the-title-block | src/export/sheet.cpp | l.areaBottom = l.blockTop - BLOCK_GAP; | l.areaBottom = l.blockTop;
workbook-header-not-bold | src/export/cards_xlsx.cpp | format_set_bold(header); | ;
workbook-filter-over-the-header-only | src/export/cards_xlsx.cpp | worksheet_autofilter(sheet, 0, 0, lxw_row_t(std::max<size_t>(s.table.size(), 1) - 1), | worksheet_autofilter(sheet, 0, 0, 0,
workbook-column-fitted-to-its-last-text | src/export/cards_xlsx.cpp | widths[c] = std::max(widths[c], characters(cell) + (r == 0 ? 2 : 0)); | widths[c] = characters(cell) + (r == 0 ? 2 : 0);
# A fault the Linux and Windows builds share, which a comparison of the two
# cannot show: a field of the register's image, the CSV's separator, the
# size of a sheet. The Windows test judges each of them as well (under Wine,
# too slow for this check).
register-rows-written-as-one-columns | src/shell/station_table.cpp | putInt16(image + 6, table.visibleRows); | putInt16(image + 6, 18);
cards-csv-separated-by-semicolons | src/export/cards_csv.cpp | const char separator = excel ? ';' : ','; | const char separator = ';';
a4-sheet-a-millimetre-short | src/export/paper.cpp | {"A4", 210, 297} | {"A4", 210, 296}
screen-palette-twelve-and-thirteen-swapped | src/export/export_palette.h | 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF}; | 0xFF55FF, 0xFF5555, 0xFFFF55, 0xFFFFFF};
change-rows-newest-at-the-top | src/export/scheme_history.cpp | block.changes[--row] = { | block.changes[CHANGE_ROWS - row--] = {
removed-lines-drawn-whole | src/export/export_picture.cpp | dashedLine(s, x1, y1, x2, y2); | line(x1 - s.tile->left, y1 - s.tile->top, x2 - s.tile->left, y2 - s.tile->top);
marks-since-the-state-after-the-date | src/export/scheme_history.cpp | state = *(first - 1); | state = *first;
journal-damaged-lines-not-told | src/export/scheme_history.cpp | if (note.empty()) return 0; | return 0;
window-palette-twelve-and-thirteen-swapped | src/platform/presenter.cpp | 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF}; | 0xFF55FF, 0xFF5555, 0xFFFF55, 0xFFFFFF};
# Between two copies: a lock let go before the change it guards is written,
# a take-over past a lock whose holder runs, the old file set aside in a save
# without its hold, a lock file judged or set aside after another copy put
# its own in its place, a lock file of ours set aside while still empty
# taken for ours. (The old file's line keeps its indentation: the same call
# stands once more, less indented, in the save without links.)
editor-lets-go-before-saving | src/editor/editor.cpp | const int16_t saved = saveScheme(schemeFileName); | unlockDataFile(schemeFileName); const int16_t saved = saveScheme(schemeFileName);
exit-lets-go-of-the-register-before-writing-it | src/shell/station_table.cpp | const int16_t saved = saveStationTable(); | unlockDataFile(STATION_FILE); const int16_t saved = saveStationTable();
deletion-lets-go-before-deleting | src/platform/data_removal.cpp | const int result = change(); | if (lock == LockResult::TAKEN && !held) unlockDataFile(name); const int result = change();
take-over-past-a-running-lock | src/platform/lock_protocol.cpp | if (system == SystemLock::HELD_ELSEWHERE) return LockResult::BUSY; | ;
old-file-set-aside-unheld | src/platform/save_policy.cpp |         keptHold.take(kept); | ;
left-lock-judged-though-replaced | src/platform/lock_protocol.cpp | if (system != SystemLock::TAKEN || sameFile(fd, path)) { | if (true) {
lock-set-aside-not-put-back | src/platform/lock_protocol.cpp | if (opened && moved != judged && lockNameOps().link(aside.c_str(), lockPath.c_str()) != 0 && | if (false &&
lock-file-set-aside-while-empty-taken-as-ours | src/platform/lock_protocol.cpp | if (textUnder(lockPath, opened) == text && opened) return 1; | return 1;
# The README's pictures: one the tool no longer makes, or none at all.
card-picture-no-longer-made | tools/screenshots.cpp | {toTransformer + "<Enter><Esc><Esc><Esc>", 21, "card.png"}, | // the card left out
no-picture-made-at-all | tools/screenshots.cpp | for (const Shot& shot : shots) { | for (const Shot& shot : std::vector<Shot>{}) {
# Following another copy's saves: a read that met a save taken for a whole
# file, rows changed here replaced, a lock's release offered over an open box,
# the second read after a save left out, a scheme never saved taken for one
# removed, a file that is no register shown.
read-that-met-a-save-shown | src/platform/file_follower.cpp | if (!(stampAfter == stampBefore) || (long long)bytes.size() != stampBefore.size) | if (false)
rows-changed-here-replaced | src/platform/follow.cpp | if (changedHere) | if (false)
release-offered-over-a-box | src/platform/follow.cpp | if (!letGo || !busy) next.lock = look.lock; | next.lock = look.lock;
second-read-after-a-save-left-out | src/platform/follow.cpp | step.read = state.confirmDue && reached(look.nowMs, state.confirmAtMs) && !busy && | step.read = false && !busy &&
file-never-saved-taken-for-removed | src/platform/follow.cpp | next.note = state.shown.found == Found::MISSING ? Note::NONE : Note::GONE; | next.note = Note::GONE;
followed-file-that-is-no-register-shown | src/shell/station_table.cpp | if (read.count < 0 || read.count > MAX_STATIONS) return follow::Read::DAMAGED; | ;
EOF
)

mkdir -p "$work/src" "$work/build"
echo "== copying the sources to $work/src"
# The private copy: everything but the builds and the repository itself,
# made afresh; the files keep their times, so that the build stays
# incremental.
rm -rf "$work/src"
mkdir -p "$work/src"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xpf -
# A run cut off while a fault was in leaves objects built from it that are
# newer than the file copied back: that file is made newer still.
if [ -f "$work/faulted" ]; then
    touch "$work/src/$(cat "$work/faulted")" 2>/dev/null || true
    rm -f "$work/faulted"
fi

build() { cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1; }
# The unit tests, and the check of the README's pictures beside them.
unit_tests() {
    ctest --test-dir "$work/build" -L 'unit|docs' -j"$jobs" --timeout 300 >"$work/ctest.log" 2>&1
}

echo "== building the copy as it is"
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
build || { tail -n 40 "$work/build.log" >&2; echo "the copy does not build as it is" >&2; exit 1; }
unit_tests || { tail -n 40 "$work/ctest.log" >&2; echo "the unit tests fail without a fault" >&2; exit 1; }

caught=() survived=() stale=() unbuilt=()
while IFS= read -r line; do
    [ -n "$line" ] || continue
    [[ $line == \#* ]] && continue
    name=$(awk -F' [|] ' '{print $1}' <<<"$line")
    grep -qE "$pattern" <<<"$name" || continue
    file=$(awk -F' [|] ' '{print $2}' <<<"$line")
    target="$work/src/$file"
    cp -p "$target" "$work/original"
    echo "$file" >"$work/faulted"
    if ! python3 - "$target" "$line" <<'PY'; then
import sys
path, line = sys.argv[1], sys.argv[2]
_, _, old, new = line.split(" | ", 3)
text = open(path, encoding="utf-8").read()
if text.count(old) != 1:
    sys.exit(1)
open(path, "w", encoding="utf-8").write(text.replace(old, new))
PY
        stale+=("$name")
        echo "-- $name: stale, its text is not in $file once"
        rm -f "$work/faulted"
        continue
    fi
    if ! build; then
        unbuilt+=("$name")
        echo "-- $name: does not build"
    elif unit_tests; then
        survived+=("$name")
        echo "-- $name: SURVIVED, every unit test passed"
    else
        caught+=("$name")
        failed=$(grep -E '^\s+[0-9]+ - ' "$work/ctest.log" | sed 's/^\s*[0-9]* - //; s/ (.*//' || true)
        echo "-- $name: caught by $(grep -c . <<<"$failed") tests: $(head -n 3 <<<"$failed" | tr '\n' ' ')"
    fi
    cp -p "$work/original" "$target"
    # The restored file is older than the objects built from the fault.
    touch "$target"
    rm -f "$work/faulted"
done <<<"$FAULTS"

build || true
echo "== ${#caught[@]} caught, ${#survived[@]} survived, ${#stale[@]} stale, ${#unbuilt[@]} did not build"
for name in "${survived[@]}"; do echo "survived: $name"; done
for name in "${stale[@]}"; do echo "stale: $name"; done
[ ${#survived[@]} -eq 0 ] && [ ${#stale[@]} -eq 0 ]

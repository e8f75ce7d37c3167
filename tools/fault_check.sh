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
# before closing work that changes a tested area.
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
failed-look-taken-for-missing | src/platform/file_policy.cpp | if (fileOps().lookAt(path.c_str(), look) != 0) { | if (fileOps().lookAt(path.c_str(), look) != 0) { errno = ENOENT;
failed-read-taken-for-a-whole-file | src/platform/file_policy.cpp | if (!whole || closed != 0 || | if (closed != 0 ||
unreadable-file-written | src/platform/save_policy.cpp | if (!usableName(name) || dataFileUnreadable(name) || dataFileLockLost(name) || | if (!usableName(name) || dataFileLockLost(name) ||
row-gone-though-its-scheme-stays | src/shell/station_table.cpp | if (setSchemeAside(row.id) == Aside::DONE) return; | if (true) return;
no-system-locks-taken-for-a-free-lock | src/platform/file_policy.cpp | return lockHeldElsewhere(errno) ? SystemLock::HELD_ELSEWHERE : SystemLock::NONE; | return lockHeldElsewhere(errno) ? SystemLock::HELD_ELSEWHERE : SystemLock::TAKEN;
lock-file-shown-before-its-text | src/platform/file_policy.cpp | const int linked = written ? direct().link(side.c_str(), lockPath.c_str()) : -1; | const int linked = (errno = EPERM, -1);
empty-lock-file-judged-at-once | src/platform/file_policy.cpp | bool staysAsItIs(const std::string& lockPath, const std::string& text) { | bool staysAsItIs(const std::string& lockPath, const std::string& text) { return true;
busy-rename-not-tried-again | src/platform/save_policy.cpp | if (r == 0 || errno != EBUSY || attempt == 25) return r; | return r;
save-check-skipped | src/platform/save_policy.cpp | if (guard != nullptr) return placeGuarded(place, temp, hold, *guard); | if (false) return placeGuarded(place, temp, hold, *guard);
conflict-copy-of-another-case | src/platform/conflict_copy.cpp | if (!findFileInFolder(place.folder, name).empty()) continue; | ;
other-machine-judged-by-its-pid | src/platform/file_policy.cpp | f.owner.machine == f.ourMachine && f.owner.system == f.ourSystem; | true;
tidied-by-this-pcs-clock | src/platform/save_policy.cpp | const long long now = clock.now(); | const long long now = look.modified + OTHER_MACHINE_GRACE_S;
take-over-works-on-what-was-read | src/editor/editor.cpp | const bool reread = loadScheme(schemeFileName) != 0; | const bool reread = true;
lock-the-share-kept-dropped | src/platform/file_policy.cpp | if (state == LockState::UNSURE) return false; | if (false) return false;
two-spellings-edited | src/editor/editor.cpp | } else if (twoSpellings) { | } else if (false) {
no-lock-file-pretended | src/shell/station_table.cpp | } else if (lock == LOCK_NO_FILE && !registerViewOnly) { | } else if (false) {
folder-gone-taken-for-a-take-over | src/platform/file_policy.cpp | return lockFolderGone(held.lockPath) ? LockState::FOLDER_GONE : LockState::LOST; | return LockState::LOST;
ins-skips-a-number-on-a-share-that-is-down | src/shell/station_table.cpp | if (leftover == Aside::UNKNOWN) { | if (false) {
kept-scheme-not-offered | src/shell/station_table.cpp | if (writeRegister()) offerKeptScheme(id, keptBefore); | writeRegister();
ctrl-key-text-kept | src/platform/sdl/sdl_backend.cpp | swallowText_ = r.kind != KeyDownResult::TEXT; | swallowText_ = false;
clicks-on-the-bands-kept | src/platform/sdl/sdl_backend.cpp | if (!windowToPicture(geometry, presentedSize(), windowX, windowY, event.x, event.y)) return; | windowToPicture(geometry, presentedSize(), windowX, windowY, event.x, event.y);
window-title-not-set | src/platform/sdl/sdl_backend.cpp | SDL_SetWindowTitle(window_, utf8); | (void)utf8;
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

build() { cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1; }
unit_tests() {
    ctest --test-dir "$work/build" -L unit -j"$jobs" --timeout 300 >"$work/ctest.log" 2>&1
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
done <<<"$FAULTS"

build || true
echo "== ${#caught[@]} caught, ${#survived[@]} survived, ${#stale[@]} stale, ${#unbuilt[@]} did not build"
for name in "${survived[@]}"; do echo "survived: $name"; done
for name in "${stale[@]}"; do echo "stale: $name"; done
[ ${#survived[@]} -eq 0 ] && [ ${#stale[@]} -eq 0 ]

#!/usr/bin/env bash
# The sample folder's viewer on DOS, under dosbox in a real window, with the
# Russian code page loaded as a Russian DOS has it: the first screenful of
# an instruction and the prompt, a key for the next (last) one, a key at the
# end, and the viewer has returned (dosbox ends with it); Esc on the first
# page leaves at once. Where dosbox is not installed there is nothing to
# try: the test is skipped (77), with the reason.
# E2E_SHOTS names a folder that keeps the two pages.
source "$(dirname "$0")/lib.sh"
command -v dosbox >/dev/null 2>&1 || { echo "skipped: dosbox is not installed, so the viewer was not tried"; exit 77; }

start_x
dos=$E2E_WORK/dos
mkdir -p "$dos"
cp "$E2E_SOURCE/demo/readme.com" "$dos/README.COM"
cp "$E2E_SOURCE/demo/trans.txt" "$dos/TRANS.TXT"
cp "$E2E_SOURCE/tests/demo/dosbox.conf" "$dos/dosbox.conf"

# Starts dosbox on the viewer and the text and waits for its window.
start_dosbox() {
    (cd "$dos" && HOME="$dos" exec dosbox -conf dosbox.conf -c "keyb ru 866" -c "mount c $dos" -c "c:" \
        -c "README.COM TRANS.TXT" -c "exit" >"$E2E_WORK/dosbox.log" 2>&1) &
    DOSBOX=$!
    WINDOW=""
    for i in $(seq 200); do
        WINDOW=$(xdotool search --onlyvisible --name DOSBox 2>/dev/null | head -n 1) || true
        [ -n "$WINDOW" ] && break
        kill -0 "$DOSBOX" 2>/dev/null || fail "dosbox ended before its window appeared: $(cat "$E2E_WORK/dosbox.log")"
        sleep 0.05
    done
    [ -n "$WINDOW" ] || fail "no dosbox window"
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    wait_for viewer_shown ||
        fail "the viewer's first page did not appear (the window's title: $(xdotool getwindowname "$WINDOW"))"
}
# The viewer runs (dosbox names the program it runs in its title) and its
# page holds still: two looks a moment apart show the same. dosbox itself
# never goes idle, since it emulates without a pause.
viewer_shown() {
    xdotool getwindowname "$WINDOW" 2>/dev/null | grep -qi "README" || return 1
    shot look1
    sleep 0.2
    shot look2
    same_picture look1 look2
}

expect_ended() {
    for i in $(seq 100); do
        kill -0 "$DOSBOX" 2>/dev/null || { wait "$DOSBOX" || true; return 0; }
        sleep 0.05
    done
    kill "$DOSBOX" 2>/dev/null || true
    fail "$1"
}

start_dosbox
shot page1
kill -0 "$DOSBOX" 2>/dev/null || fail "the viewer did not wait after the first page"
key space
shot page2
expect_changed page1 page2 "" "a key did not show the next page"
kill -0 "$DOSBOX" 2>/dev/null || fail "the viewer did not wait at the text's end"
if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    cp "$E2E_WORK/page1.png" "$E2E_SHOTS/dos-viewer-page1.png"
    cp "$E2E_WORK/page2.png" "$E2E_SHOTS/dos-viewer-page2.png"
fi
key space
expect_ended "the viewer did not return after the text's end"

start_dosbox
key Escape
expect_ended "Esc on the first page did not leave the viewer"
echo "the viewer pages the text under dosbox"

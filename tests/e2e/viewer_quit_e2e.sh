#!/usr/bin/env bash
# The real program in a real window with two kinds of instruction viewer.
# One that ignores SIGTERM and starts a helper that ignores it too: closing
# the window or SIGTERM while it runs still ends the program within a few
# seconds, with the viewer and its helper ended and the register written.
# And a DOS readme.com, which can't run here: Enter shows the instruction in
# the program's own blue viewer window, and Esc goes back to the main screen.
source "$(dirname "$0")/lib.sh"
start_x

data="$E2E_WORK/data"

prepare() {
    rm -rf "$data"
    mkdir -p "$data"
    printf 'ins1.txt  First\r\n' >"$data/instruct.mnu"
    printf 'The text\r\n' >"$data/ins1.txt"
}

# A process that no longer runs: gone, or a zombie nobody has reaped yet.
gone() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || true
    [ -z "$state" ] || [ "$state" = Z ]
}

ways=0
for how in close TERM; do
    echo "$how while a stubborn viewer runs"
    prepare
    cat >"$data/readme.com" <<'EOF'
#!/bin/sh
trap '' TERM HUP INT
sleep 1000 &
echo $$ $! >pids
while :; do sleep 1; done
EOF
    chmod +x "$data/readme.com"
    start_program
    key Tab Return
    for _ in $(seq 100); do
        [ -s "$data/pids" ] && break
        sleep 0.05
    done
    [ -s "$data/pids" ] || fail "the viewer did not start"
    started=$(date +%s%N)
    case "$how" in
        close) close_window ;;
        TERM) kill -TERM "$E2E_PID" ;;
    esac
    expect_exit 0
    echo "  ended after $((($(date +%s%N) - started) / 1000000)) ms"
    [ -f "$data/stations.x" ] || fail "$how: the register was not written"
    for pid in $(cat "$data/pids"); do
        for _ in $(seq 40); do
            gone "$pid" && break
            sleep 0.05
        done
        gone "$pid" || fail "$how: process $pid of the viewer still runs"
    done
    ways=$((ways + 1))
done

echo "a DOS readme.com"
prepare
# mov ah,9 / mov dx,108 / int 21 / int 20 / "Hi$"
printf '\264\011\272\010\001\315\041\315\040Hi$' >"$data/readme.com"
chmod +x "$data/readme.com"
start_program
key Tab
shot main
key Return
shot viewer
key Escape
shot back
# The middle of the screen: black on the main screen, the viewer's blue.
expect_pixel main 316 211 000000
expect_pixel viewer 316 211 0000aa
expect_pixel back 316 211 000000
key Escape
expect_exit 0
echo "viewer end-to-end: $ways ways of leaving tried, DOS viewer shown"

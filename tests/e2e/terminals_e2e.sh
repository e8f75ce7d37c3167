#!/usr/bin/env bash
# The terminal viewer (tools/viewer/readme-terminal.sh as a data folder's
# readme.com) with each of Debian's terminals that is installed: the text
# opens in a window titled with the instruction's title, "q" leaves the
# pager, the window closes and the viewer returns; no terminal is left
# showing anything else. E2E_SHOTS names a folder that keeps a screenshot of
# each terminal's window; E2E_TERMINALS names the terminals to try. With
# none of them installed nothing is tried, and the test is skipped (77).
source "$(dirname "$0")/lib.sh"
export NO_AT_BRIDGE=1

start_x
data=$E2E_WORK/data
mkdir -p "$data"
cp "$E2E_SOURCE/demo/instruct.mnu" "$E2E_SOURCE/demo/trans.txt" "$data/"
cp "$E2E_SOURCE/tools/viewer/readme-terminal.sh" "$data/readme.com"
chmod +x "$data/readme.com"
TITLE='Вывод в ремонт трансформатора'

tried=0
for terminal in ${E2E_TERMINALS:-xterm zutty lxterminal xfce4-terminal konsole gnome-terminal}; do
    command -v "$terminal" >/dev/null 2>&1 || { echo "$terminal is not installed: skipped"; continue; }
    tried=$((tried + 1))
    # Each terminal in a session bus of its own, as on a desktop.
    (cd "$data" && SUBSTATIONS_TERMINAL=$terminal exec dbus-run-session -- ./readme.com trans.txt \
        >"$E2E_WORK/$terminal.out" 2>&1) &
    viewer=$!
    window=""
    for i in $(seq 300); do
        window=$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        kill -0 "$viewer" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$window" ]; then
        names=$(for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w"; done | tr '\n' ';')
        kill "$viewer" 2>/dev/null || true
        fail "$terminal: no window titled with the instruction (windows: $names; $(cat "$E2E_WORK/$terminal.out"))"
    fi
    # The window has its title before the pager in it shows the text, and
    # nothing tells from outside when it does: a pause, for the screenshot
    # and for a terminal that takes no keys until it has drawn.
    settle 1.5
    if [ -n "${E2E_SHOTS:-}" ]; then
        mkdir -p "$E2E_SHOTS"
        import -window root "$E2E_SHOTS/terminal-$terminal.png"
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" q 2>/dev/null || true
    xdotool key q
    for i in $(seq 200); do
        kill -0 "$viewer" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$viewer" 2>/dev/null; then
        kill "$viewer"
        fail "$terminal: the viewer did not return after q"
    fi
    wait "$viewer" || fail "$terminal: the viewer ended with status $?: $(cat "$E2E_WORK/$terminal.out")"
    no_windows() { [ "$( (xdotool search --onlyvisible --name . 2>/dev/null || true) | wc -l)" = 0 ]; }
    wait_for no_windows ||
        fail "$terminal: $( (xdotool search --onlyvisible --name . 2>/dev/null || true) | wc -l) windows are left open"
    echo "$terminal: shown and closed"
done
if [ "$tried" -eq 0 ]; then
    echo "skipped: none of the terminals is installed, so none was tried"
    exit 77
fi

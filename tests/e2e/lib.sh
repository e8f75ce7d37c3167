# Helpers of the end-to-end tests: a private X server, the real program in a
# real window, keys typed with xdotool, screenshots with ImageMagick.
# Usage: source lib.sh PROGRAM SOURCE-DIR CLOSE-WINDOW-HELPER
set -Eeuo pipefail
# A command that fails outside any check ends the test; it is named, so that
# a run with no terminal says where.
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/}:$LINENO: \"$BASH_COMMAND\" ended with status $?" >&2' ERR

E2E_PROGRAM=$1
E2E_SOURCE=$2
E2E_CLOSE=$3
E2E_WORK=$(mktemp -d)
E2E_XVFB=""
E2E_PID=""
export SDL_AUDIODRIVER=dummy SUBSTATIONS_ZOOM=1
# The folder the program remembers for its next start stays in this run.
export XDG_CONFIG_HOME=$E2E_WORK/config

e2e_cleanup() {
    [ -n "$E2E_PID" ] && kill -9 "$E2E_PID" 2>/dev/null || true
    [ -n "${E2E_WM:-}" ] && kill -- "-$E2E_WM" 2>/dev/null || true
    [ -n "$E2E_XVFB" ] && kill "$E2E_XVFB" 2>/dev/null || true
    # E2E_KEEP=DIR keeps the screenshots and files of a run for a look.
    [ -n "${E2E_KEEP:-}" ] && mkdir -p "$E2E_KEEP" && cp -r "$E2E_WORK/." "$E2E_KEEP/" 2>/dev/null
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$E2E_WORK/err.txt" ] && sed 's/^/  program stderr: /' "$E2E_WORK/err.txt" >&2
    exit 1
}

# Starts an X server of its own; the server picks a free display itself, so
# tests running side by side never share one.
start_x() {
    local fifo="$E2E_WORK/displayfd"
    # -noreset: by default the server starts afresh when its last client
    # leaves, and a program that connects at that moment can lose its
    # window; a test that starts the program again and again would then
    # find none.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    E2E_XVFB=$!
    local i
    for i in $(seq 200); do
        if [ -s "$fifo" ] && grep -q . "$fifo"; then
            export DISPLAY=":$(head -n 1 "$fifo" | tr -d '[:space:]')"
            xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        fi
        kill -0 "$E2E_XVFB" 2>/dev/null || break
        sleep 0.05
    done
    fail "no X server could be started"
}

# Starts the program in the data folder $E2E_WORK/data and waits for its window.
start_program() { start_command "$E2E_WORK/data" "$E2E_PROGRAM"; }

# The title a program under Wine is found by: Wine's windows carry no
# process number.
E2E_WINE_TITLE='Схема электрических цепей'

# start_command FOLDER COMMAND...: starts COMMAND in FOLDER (made if
# missing), its output in out.txt and err.txt, and waits for its window; a
# command under Wine, whose first start in a new prefix is slow, by its
# title and twice as long.
start_command() {
    local folder=$1
    shift
    mkdir -p "$folder"
    (cd "$folder" && exec "$@" >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") &
    E2E_PID=$!
    if [ "$1" = wine ]; then
        wait_program_window 400 "$E2E_WINE_TITLE"
    else
        wait_program_window
    fi
    [ -z "$E2E_WM" ] || wait_managed
    wait_idle
}

# wait_for CHECK...: runs the check every 0.05 s until it holds, up to the
# deadline; its status is the check's last.
wait_for() {
    local end
    end=$(deadline_ns)
    until "$@"; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

window_geometry() { xwininfo -id "$WINDOW" | grep -E "Absolute|Width|Height" | tr -s ' ' | tr '\n' ' '; }
window_width() { xwininfo -id "$WINDOW" | awk '/Width:/ {print $2}'; }
width_is() { [ "$(window_width)" = "$1" ]; }
geometry_is() { [ "$(window_geometry)" = "$1" ]; }
focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# The window manager has taken the window: it has given it its state, and
# framed and placed it, so that its place holds still between two looks.
managed() {
    xprop -id "$WINDOW" WM_STATE 2>/dev/null | grep -q "Normal" || return 1
    local first
    first=$(window_geometry)
    sleep 0.1
    [ "$(window_geometry)" = "$first" ]
}
wait_managed() { wait_for managed || fail "$E2E_WM did not take the program's window"; }

# wait_program_window [TRIES] [TITLE]: waits for the window of the program
# $E2E_PID, found by its process or, for windows that carry no process number
# (Wine's), by its title, and focuses it; it sets WINDOW. Tries come 0.05 s
# apart.
wait_program_window() {
    local tries=${1:-200} title=${2:-} i
    WINDOW=""
    # SDL may replace the first window it maps when it sets up drawing, so a
    # window found early can be gone by the time it is focused: look again.
    for i in $(seq "$tries"); do
        if [ -n "$title" ]; then
            WINDOW=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -n 1) || true
        else
            WINDOW=$(xdotool search --pid "$E2E_PID" --onlyvisible 2>/dev/null | tail -n 1) || true
        fi
        if [ -n "$WINDOW" ] && xdotool windowfocus --sync "$WINDOW" 2>/dev/null; then break; fi
        WINDOW=""
        kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended before its window appeared"
        sleep 0.05
    done
    [ -n "$WINDOW" ] || fail "no window appeared"
}

# A window manager on the X server, for the tests that need one. Each runs in
# a session of its own, with its own message bus for those that want one, so
# that stop_x ends it with everything it started.
E2E_WM=""
start_wm() {
    case $1 in
        openbox) setsid openbox --sm-disable >"$E2E_WORK/wm.log" 2>&1 & ;;
        xfwm4) setsid dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$E2E_WORK/wm.log" 2>&1 & ;;
        mutter) setsid dbus-run-session -- mutter --x11 --replace --sm-disable >"$E2E_WORK/wm.log" 2>&1 & ;;
        kwin) setsid dbus-run-session -- kwin_x11 --replace >"$E2E_WORK/wm.log" 2>&1 & ;;
        *) fail "no such window manager: $1" ;;
    esac
    E2E_WM=$!
    # A window manager is ready once it has announced itself on the root window.
    local i
    for i in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        kill -0 "$E2E_WM" 2>/dev/null || break
        sleep 0.1
    done
    sed 's/^/  wm: /' "$E2E_WORK/wm.log" >&2
    fail "$1 did not start"
}

# Ends the program, the window manager and the X server of one round, so that
# the next round can start afresh with start_x.
stop_x() {
    [ -n "$E2E_PID" ] && kill -9 "$E2E_PID" 2>/dev/null || true
    [ -n "$E2E_WM" ] && kill -- "-$E2E_WM" 2>/dev/null || true
    [ -n "$E2E_XVFB" ] && kill "$E2E_XVFB" 2>/dev/null || true
    wait "$E2E_XVFB" 2>/dev/null || true
    E2E_PID="" E2E_WM="" E2E_XVFB=""
}

settle() { sleep "${1:-0.4}"; }

# How long a check waits for the screen it expects, and a key for the
# program to take it, in seconds.
E2E_DEADLINE=${E2E_DEADLINE:-10}

deadline_ns() { echo $(($(date +%s%N) + ${1:-$E2E_DEADLINE} * 1000000000)); }

# The Wine server of the prefix the tests run Wine in ($WINEPREFIX), which
# passes the messages of a program under Wine on; empty when none runs.
wine_server_pid() {
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
    local dir p
    dir=$(stat -c '%d %i' "$WINEPREFIX" | awk '{printf "server-%x-%x", $1, $2}')
    for p in $(pgrep -x 'wineserver(64)?' || true); do
        [[ $(readlink "/proc/$p/cwd" 2>/dev/null) == */"$dir" ]] && { echo "$p"; return 0; }
    done
    return 0
}

# The states (R, S, D...) of what works on the keys: the program's main
# thread; under Wine (its process is named after the .exe, not after the
# Linux program) every thread of it, the Wine server and the X server, since
# a key there passes from one to the other and the program may wait on them
# while they work.
work_states() {
    if [ -z "${E2E_WINE_WATCH:-}" ]; then
        awk '{sub(/.*\) /, ""); print $1}' "/proc/$E2E_PID/stat" 2>/dev/null
        return 0
    fi
    local f p files=(/proc/"$E2E_PID"/task/*/stat)
    for p in $E2E_WINE_WATCH; do files+=("/proc/$p/stat"); done
    for f in "${files[@]}"; do
        awk '{sub(/.*\) /, ""); printf "%s", $1}' "$f" 2>/dev/null || true
    done
}

# Waits until the program has taken the keys sent to it: it sleeps in its
# wait for input at three looks in a row. A program that still works (or
# waits for the CPU on a loaded machine) is running, and is waited for, up
# to the deadline. The graphics line editor drops keys typed ahead of it, so
# keys go one screen at a time.
wait_idle() {
    # A round trip to the X server: the keys sent are on their way to the
    # program, which is woken by them.
    xdotool getmouselocation >/dev/null 2>&1 || true
    sleep 0.05
    E2E_WINE_WATCH=""
    local comm
    comm=$(cat "/proc/$E2E_PID/comm" 2>/dev/null) || return 0
    if [ "$comm" != "$(basename "$E2E_PROGRAM" | cut -c1-15)" ]; then
        E2E_WINE_WATCH="$(wine_server_pid) $E2E_XVFB"
    fi
    local quiet=0 states end
    end=$(deadline_ns)
    while [ "$(date +%s%N)" -lt "$end" ]; do
        states=$(work_states)
        [ -n "$states" ] || return 0
        case $states in
            *[ZX]*) return 0 ;;
            *[!S]*) quiet=0 ;;
            *) quiet=$((quiet + 1)); [ "$quiet" -ge 3 ] && return 0 ;;
        esac
        sleep 0.03
    done
}

key() {
    xdotool key --delay 60 "$@"
    wait_idle
}

type_text() {
    xdotool type --delay 80 "$1"
    wait_idle
}

# Mouse actions at a point of the window, in window pixels. SDL takes a
# press of the left button within half a second and 32 pixels of the press
# before it for the second of a double click: a click that near the last
# press lets that time pass first, so that it is a click of its own.
LAST_PRESS="0 -100 -100"
apart_from_last_press() {
    local t x y
    read -r t x y <<<"$LAST_PRESS"
    local dx=$(($1 - x)) dy=$(($2 - y))
    if [ "${dx#-}" -gt 32 ] || [ "${dy#-}" -gt 32 ]; then return 0; fi
    local left=$(((t + 600000000 - $(date +%s%N)) / 1000000))
    [ "$left" -le 0 ] || sleep "$(printf '0.%03d' "$left")"
}
# Noted once the program has taken the press, so that the time is no earlier
# than the program's own.
pressed_at() { LAST_PRESS="$(date +%s%N) $1 $2"; }
# click X Y [BUTTON]
click() {
    local button=${3:-1}
    [ "$button" != 1 ] || apart_from_last_press "$1" "$2"
    xdotool mousemove --window "$WINDOW" "$1" "$2" click "$button"
    wait_idle
    [ "$button" != 1 ] || pressed_at "$1" "$2"
}
double_click() {
    apart_from_last_press "$1" "$2"
    xdotool mousemove --window "$WINDOW" "$1" "$2" click --repeat 2 --delay 80 1
    wait_idle
    pressed_at "$1" "$2"
}
# A drag with the left button from X1 Y1 to X2 Y2.
drag() {
    apart_from_last_press "$1" "$2"
    xdotool mousemove --window "$WINDOW" "$1" "$2" mousedown 1 mousemove --window "$WINDOW" "$3" "$4" mouseup 1
    wait_idle
    pressed_at "$1" "$2"
}
hover() { xdotool mousemove --window "$WINDOW" "$1" "$2"; wait_idle; }
wheel() { xdotool click "$1"; wait_idle; }  # 4 away from the user, 5 towards

# The editor is up, or the main screen is back: the register's dividing line,
# which only the main screen has, is gone or there again.
expect_editor() { shot "${1:-editor}"; expect_pixel "${1:-editor}" 362 300 000000; }
expect_main_screen() { shot "${1:-main}"; expect_pixel "${1:-main}" 362 300 ff5555; }

shot() { import -window "$WINDOW" "$E2E_WORK/$1.png"; }

# poll NAME CHECK...: runs the check until it holds, taking screenshot NAME
# again before each new try, up to the deadline; its status is the check's
# last. Checks poll right after their screenshot, before the next key.
poll() {
    local name=$1 end
    shift
    end=$(deadline_ns)
    until "$@"; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.1
        shot "$name"
    done
}

# The colour of a pixel of a screenshot as RRGGBB.
pixel() {
    convert "$E2E_WORK/$1.png" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6 | tr "A-F" "a-f"
}

pixel_is() { [ "$(pixel "$1" "$2" "$3")" = "$4" ]; }

# expect_pixel NAME X Y RRGGBB: waits for the pixel to have that colour.
expect_pixel() {
    poll "$1" pixel_is "$@" || fail "pixel ($2, $3) of $1 is $(pixel "$1" "$2" "$3"), expected $4"
}

# How many pixels of two screenshots differ, within the region WxH+X+Y when
# one is given. A screenshot that is missing or cannot be read fails the
# test: it never counts as a difference.
differing_pixels() {
    local out status=0
    if [ -n "${3:-}" ]; then
        out=$(compare -metric AE -extract "$3" "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1) || status=$?
    else
        out=$(compare -metric AE "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1) || status=$?
    fi
    if [ "$status" -gt 1 ] || ! [[ $out =~ ^[0-9]+$ ]]; then
        echo "cannot compare $1 with $2: $out" >&2
        return 2
    fi
    echo "$out"
}

regions_differ() {
    local n
    n=$(differing_pixels "$1" "$2" "$3") || fail "$4: the screenshots could not be compared"
    [ "$n" != 0 ]
}

# same_picture A B [REGION]: whether the two screenshots are the same there.
same_picture() {
    local n
    n=$(differing_pixels "$1" "$2" "${3:-}") || fail "the screenshots $1 and $2 could not be compared"
    [ "$n" = 0 ]
}

# expect_changed BEFORE AFTER REGION WHAT: waits for the region of AFTER to
# differ from BEFORE's.
expect_changed() { poll "$2" regions_differ "$@" || fail "$4"; }

# expect_unchanged BEFORE AFTER REGION WHAT: the region must be the same;
# taken after the program has gone idle, so nothing is waited for.
expect_unchanged() {
    local n
    n=$(differing_pixels "$1" "$2" "$3") || fail "$4: the screenshots could not be compared"
    [ "$n" = 0 ] || fail "$4 ($n pixels differ)"
}

# wait_exit [SECONDS]: waits up to SECONDS (5 by default) for the program
# to end; its status says whether it did.
wait_exit() {
    local end
    end=$(deadline_ns "${1:-5}")
    while kill -0 "$E2E_PID" 2>/dev/null; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# expect_exit STATUS [SECONDS]: waits for the program to end, as wait_exit,
# and checks its status.
expect_exit() {
    local status=0
    wait_exit "${2:-5}" || fail "the program did not end"
    wait "$E2E_PID" || status=$?
    E2E_PID=""
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}

# file_holds FILE TEXT: whether FILE holds TEXT in code page 866.
file_holds() { LC_ALL=C grep -qF "$(printf '%s' "$2" | iconv -t CP866)" "$1"; }

close_window() { "$E2E_CLOSE" "$WINDOW"; }

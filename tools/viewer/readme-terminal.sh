#!/bin/sh
# An instruction viewer for a Linux data folder that wants its texts paged
# in a terminal window, put into the folder as readme.com: shows one
# instruction text, kept in code page 866 with DOS line ends, and returns
# when the user leaves it. The program runs it as ./readme.com FILE from the
# data folder. (The sample folder's own readme.com is a DOS program, which
# the program shows in its own viewer.)
#
# On a desktop (DISPLAY or WAYLAND_DISPLAY set) the text opens in a terminal
# window with a pager: the terminal named by SUBSTATIONS_TERMINAL, else
# x-terminal-emulator, else xterm, each called the x-terminal-emulator way
# (-T TITLE -e COMMAND ARGUMENTS...). Without a desktop the pager runs in the
# terminal the program was started from; with no terminal at all there is
# nowhere to show the text and the viewer returns at once.
#
# The file name is only ever passed as one quoted argument; nothing in it is
# interpreted.

if [ $# -ne 1 ]; then
    echo "usage: readme.com FILE" >&2
    exit 2
fi
file=$1

tmp=$(mktemp "${TMPDIR:-/tmp}/substations-text.XXXXXX") || exit 1
started=$tmp.started
finished=$tmp.finished
trap 'rm -f "$tmp" "$started" "$finished"' EXIT
trap 'exit 1' HUP INT TERM

if [ -r "$file" ]; then
    # Code page 866 to UTF-8; the carriage returns of the DOS line ends go.
    iconv -f CP866 -t UTF-8 <"$file" | tr -d '\r' >"$tmp"
else
    printf '%s\n' "Файл не найден: $file" >"$tmp"
fi

# The pager of the text: less where there is one, else more.
if command -v less >/dev/null 2>&1; then
    pager=less
else
    pager=more
fi

pause() {
    sleep 0.2 2>/dev/null || sleep 1
}

# What runs inside the window: it marks its start, and its end also when the
# window is closed under the pager, because many terminals hand the window
# to a server and return at once, so their ending says nothing.
inner='finished=$4
trap ": >\"\$finished\"" EXIT
trap "exit 1" HUP INT TERM
: >"$2"
LESSCHARSET=utf-8 "$1" "$3"'

show_in_window() {
    terminal=$1
    "$terminal" -T "$file" -e sh -c "$inner" sh "$pager" "$started" "$tmp" "$finished"
    status=$?
    [ -e "$finished" ] && return 0
    [ "$status" -ne 0 ] && [ ! -e "$started" ] && return 1
    # Give a terminal that returned at once some time to open its window.
    waited=0
    while [ ! -e "$started" ]; do
        [ "$waited" -ge 50 ] && return 1
        pause
        waited=$((waited + 1))
    done
    while [ ! -e "$finished" ]; do
        pause
    done
    return 0
}

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    for terminal in "${SUBSTATIONS_TERMINAL:-}" x-terminal-emulator xterm; do
        [ -n "$terminal" ] || continue
        command -v "$terminal" >/dev/null 2>&1 || continue
        show_in_window "$terminal" && exit 0
    done
fi

if [ -t 0 ] && [ -t 1 ]; then
    LESSCHARSET=utf-8 "$pager" "$tmp"
fi
exit 0

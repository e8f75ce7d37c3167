#!/bin/sh
# An instruction viewer for a Linux data folder that wants its texts paged
# in a terminal window, put into the folder as readme.com: shows one
# instruction text, kept in code page 866 with DOS line ends, and returns
# when the user leaves it. The program runs it as ./readme.com FILE from the
# data folder. (The sample folder's own readme.com is a DOS program, which
# the program shows in its own viewer.)
#
# On a desktop (DISPLAY or WAYLAND_DISPLAY set) the text opens in a terminal
# window with a pager, titled with the instruction's title from instruct.mnu
# (the file name where the list has none): the terminal named by
# SUBSTATIONS_TERMINAL, else x-terminal-emulator, else xterm. Each terminal
# is called by its own conventions, known by the name of the program it
# finally is (x-terminal-emulator is a link): xterm and its kin, zutty,
# gnome-terminal, konsole, xfce4-terminal, lxterminal, terminator, tilix,
# kitty, alacritty, mate-terminal, qterminal, sakura; any other is called
# the x-terminal-emulator way (-T TITLE -e COMMAND ARGUMENTS...). A terminal
# that has not started the pager after ten seconds (it opened something
# else, such as a bare shell) is ended and the next one tried. A
# SUBSTATIONS_TERMINAL that does not exist is said on standard error.
#
# When no window could show the text: without a desktop the pager runs in
# the terminal the program was started from; with no terminal at all the
# viewer ends with status 3, and the program then shows the text itself.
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
if [ "$1" = less ]; then LESSCHARSET=utf-8 less -Ps"$5" "$3"; else "$1" "$3"; fi'

# The instruction's title: the rest of the line of instruct.mnu that names
# the file (code page 866, the line's CR dropped), else the file name.
title=$file
for list in instruct.mnu INSTRUCT.MNU; do
    [ -r "$list" ] || continue
    found=$(tr -d '\r' <"$list" | iconv -f CP866 -t UTF-8 2>/dev/null |
        awk -v name="$file" '{ f = $1; sub(/^[ \t]*[^ \t]+[ \t]*/, ""); if (tolower(f) == tolower(name) && $0 != "") { print; exit } }')
    [ -n "$found" ] && title=$found
    break
done

# The pager's prompt tells how far the text goes and how to leave, not the
# name of the temporary copy it shows (the window's title names the
# instruction). It is plain ASCII: less shows other bytes of a prompt as codes.
prompt='?e(END):%pb\%. q - exit'

# Runs "$@" (the command for inside the window) in the terminal $1 titled
# $title, by that terminal's own conventions.
start_terminal() {
    terminal=$1
    shift
    path=$(command -v "$terminal")
    real=$(readlink -f "$path" 2>/dev/null || printf '%s' "$path")
    case ${real##*/} in
        zutty)
            "$terminal" -title "$title" -e "$@" ;;
        gnome-terminal | gnome-terminal.real | gnome-terminal.wrapper)
            # The wrapper of Debian's alternatives would hand the window to
            # the terminal's server; --wait keeps the call until it closes.
            gnome-terminal --wait --title="$title" -- "$@" ;;
        mate-terminal | mate-terminal.wrapper)
            mate-terminal --disable-factory --title="$title" -x "$@" ;;
        konsole)
            "$terminal" --nofork -p tabtitle="$title" -e "$@" ;;
        xfce4-terminal | xfce4-terminal.wrapper)
            xfce4-terminal --disable-server --title="$title" -x "$@" ;;
        lxterminal)
            # Its command is one string, split the way a shell would.
            "$terminal" --no-remote -t "$title" -e "$(quoted "$@")" ;;
        terminator)
            "$terminal" -T "$title" -x "$@" ;;
        tilix)
            "$terminal" -t "$title" -e "$(quoted "$@")" ;;
        sakura)
            "$terminal" -t "$title" -x "$(quoted "$@")" ;;
        qterminal)
            "$terminal" -e "$(quoted "$@")" ;;
        kitty)
            "$terminal" --title "$title" "$@" ;;
        alacritty)
            "$terminal" --title "$title" -e "$@" ;;
        *)
            "$terminal" -T "$title" -e "$@" ;;
    esac
}

# The arguments as one shell command line, each in single quotes.
quoted() {
    line=""
    for word in "$@"; do
        line="$line '$(printf '%s' "$word" | sed "s/'/'\\\\''/g")'"
    done
    printf '%s' "${line# }"
}

show_in_window() {
    start_terminal "$1" sh -c "$inner" sh "$pager" "$started" "$tmp" "$finished" "$prompt" &
    terminal_pid=$!
    # The terminal either runs until its window closes, or returns at once
    # and leaves the window to a server; the marks tell which.
    waited=0
    returned=""
    while [ ! -e "$started" ] && [ ! -e "$finished" ]; do
        if [ "$waited" -ge 50 ]; then
            # Whatever it shows, it is not the text: close it.
            [ -n "$returned" ] || { kill "$terminal_pid" 2>/dev/null; wait "$terminal_pid" 2>/dev/null; }
            return 1
        fi
        if [ -z "$returned" ] && ! kill -0 "$terminal_pid" 2>/dev/null; then
            wait "$terminal_pid"
            status=$?
            returned=yes
            [ -e "$started" ] || [ -e "$finished" ] || [ "$status" -eq 0 ] || return 1
        fi
        pause
        waited=$((waited + 1))
    done
    while [ ! -e "$finished" ]; do
        pause
    done
    [ -n "$returned" ] || wait "$terminal_pid" 2>/dev/null
    return 0
}

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    if [ -n "${SUBSTATIONS_TERMINAL:-}" ] && ! command -v "$SUBSTATIONS_TERMINAL" >/dev/null 2>&1; then
        echo "readme.com: терминал $SUBSTATIONS_TERMINAL (SUBSTATIONS_TERMINAL) не найден" >&2
    fi
    for terminal in "${SUBSTATIONS_TERMINAL:-}" x-terminal-emulator xterm; do
        [ -n "$terminal" ] || continue
        command -v "$terminal" >/dev/null 2>&1 || continue
        show_in_window "$terminal" && exit 0
    done
fi

if [ -t 0 ] && [ -t 1 ]; then
    if [ "$pager" = less ]; then LESSCHARSET=utf-8 less -Ps"$prompt" "$tmp"; else "$pager" "$tmp"; fi
    exit 0
fi
exit 3

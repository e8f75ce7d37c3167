#!/usr/bin/env bash
# Which data folder the program opens: the one named on its command line
# (spaces and letters of no DOS or Windows code page in its name), a wrong one
# refused with nothing made, the folder of the last run for a start in the
# home folder, a remembered folder that is gone told and replaced by the one
# chosen in the desktop's dialog (a stand-in for zenity that records what it
# was asked), and the program's own prompt where the desktop has no dialog.
source "$(dirname "$0")/lib.sh"
trap 'e2e_cleanup' EXIT

export HOME=$E2E_WORK/home
mkdir -p "$HOME"
BIN=$E2E_WORK/bin
mkdir -p "$BIN"
export PATH=$BIN:/usr/bin:/bin
named="$E2E_WORK/Схемы подстанций Ω"
mkdir -p "$named"
cp "$E2E_SOURCE"/demo/stations.x "$E2E_SOURCE"/demo/1.emp "$named/"

# Starts the program in the folder $1 with the arguments after it.
start_in() {
    local here=$1
    shift
    (cd "$here" && PATH=${PROGRAM_PATH:-$PATH} exec "$E2E_PROGRAM" "$@" >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") &
    E2E_PID=$!
    wait_program_window
    wait_idle
}
title_has() { xdotool getwindowname "$WINDOW" | grep -qF -- "$1" || fail "the title is not of $1: $(xdotool getwindowname "$WINDOW")"; }

# Wrong folders: status 2, the reason named, nothing made anywhere.
touch "$E2E_WORK/a file" "$E2E_WORK/out.txt" "$E2E_WORK/err.txt"
while IFS='|' read -r argument message; do
    before=$(find "$E2E_WORK" | sort)
    status=0
    (cd "$HOME" && "$E2E_PROGRAM" "$argument" >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") || status=$?
    [ "$status" = 2 ] || fail "substations '$argument': status $status, expected 2"
    grep -qF "$message" "$E2E_WORK/err.txt" || fail "substations '$argument' did not say \"$message\""
    [ "$before" = "$(find "$E2E_WORK" | sort)" ] || fail "substations '$argument' made files"
done <<CASES
$E2E_WORK/gone|нет (или не подключён диск
$E2E_WORK/a file|это файл, а не папка
--colour|неизвестный параметр «--colour»
CASES
if [ "$(id -u)" != 0 ]; then
    mkdir -m 000 "$E2E_WORK/locked"
    status=0
    "$E2E_PROGRAM" "$E2E_WORK/locked" 2>"$E2E_WORK/err.txt" || status=$?
    [ "$status" = 2 ] && grep -qF "нельзя прочитать" "$E2E_WORK/err.txt" || fail "an unreadable folder was not refused"
fi
"$E2E_PROGRAM" --help | grep -qF "Использование: substations [ПАПКА]" || fail "--help is not the Russian usage"
# --help names every setting of the environment that the program's sources
# read (the exporter's own are in its --help).
help=$("$E2E_PROGRAM" --help)
for name in $(grep -rhoE '"SUBSTATIONS_[A-Z_]+"' "$E2E_SOURCE/src" --exclude-dir=export \
    --exclude='worker_processes*' | tr -d '"' | sort -u); do
    grep -qF "$name" <<<"$help" || fail "--help does not name $name"
done

start_x

# The folder argument, started from somewhere else: its register is opened
# and written there, and it is remembered.
start_in "$HOME" "$named"
title_has "Схемы подстанций Ω"
key End Insert
type_text 'Nord'
key Return Escape
expect_exit 0
grep -q Nord "$named/stations.x" || fail "the register of the named folder was not written"
[ ! -e "$HOME/stations.x" ] || fail "a register was made in the folder the program was started in"
grep -qxF "$named" "$XDG_CONFIG_HOME/substations/folder" || fail "the named folder is not remembered"

# Started in the home folder without a folder: the one of the last run.
start_in "$HOME"
title_has "Схемы подстанций Ω"
key Escape
expect_exit 0
[ ! -e "$HOME/stations.x" ] || fail "a register was made in the home folder"

# Started by the desktop menu's entry, which makes ~/Substations (empty but
# for the viewer) on first use: nobody chose that folder, so the one of the
# last run is opened and nothing is made in the other.
cp "$E2E_SOURCE/tools/install/substations-desktop" "$BIN/"
ln -sfn "$E2E_PROGRAM" "$BIN/substations"
(cd "$HOME" && exec "$BIN/substations-desktop" >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") &
E2E_PID=$!
wait_program_window
wait_idle
title_has "Схемы подстанций Ω"
key Escape
expect_exit 0
[ -d "$HOME/Substations" ] || fail "the menu's start made no ~/Substations"
[ ! -e "$HOME/Substations/stations.x" ] || fail "a register was made in the menu's folder without data"
rm -f "$BIN/substations-desktop" "$BIN/substations"

# The remembered folder is gone: the user is told, then chooses in the
# desktop's dialog; a folder without a register is named in the question.
cat >"$BIN/zenity" <<'SH'
#!/bin/sh
printf '%s\n' "$*" >>"$ZENITY_LOG"
case "$1" in
    --file-selection) printf '%s\n' "$ZENITY_CHOICE" ;;
esac
exit 0
SH
chmod +x "$BIN/zenity"
export ZENITY_LOG=$E2E_WORK/zenity.log ZENITY_CHOICE=$E2E_WORK/chosen
mkdir -p "$ZENITY_CHOICE"
echo "$E2E_WORK/share-offline" >"$XDG_CONFIG_HOME/substations/folder"
start_in "$HOME"
title_has "$(basename "$ZENITY_CHOICE"), "
key Escape
expect_exit 0
grep -q -- "--warning.*share-offline" "$ZENITY_LOG" || fail "the gone folder was not told: $(cat "$ZENITY_LOG")"
grep -q -- "--question.*chosen» нет реестра подстанций" "$ZENITY_LOG" ||
    fail "the question did not name the folder: $(cat "$ZENITY_LOG")"
[ ! -e "$E2E_WORK/share-offline" ] || fail "the gone folder was made"
[ -f "$ZENITY_CHOICE/stations.x" ] || fail "no register in the chosen folder"

# Cancelled in the dialog: the program ends, nothing made.
rm -f "$XDG_CONFIG_HOME/substations/folder"
printf '#!/bin/sh\nexit 1\n' >"$BIN/zenity"
status=0
(cd "$HOME" && "$E2E_PROGRAM" >/dev/null 2>&1) || status=$?
[ "$status" = 0 ] || fail "cancelling the dialog gave status $status"
[ ! -e "$HOME/stations.x" ] && [ ! -e "$XDG_CONFIG_HOME/substations/folder" ] || fail "a cancelled start made files"

# No dialog on this desktop: the program's own prompt on its text screen.
rm -f "$BIN/zenity"
PROGRAM_PATH=$BIN
typed=$E2E_WORK/typed
mkdir -p "$typed"
start_in "$HOME"
shot prompt
# The first character typed replaces the folder offered.
type_text "$typed"
key Return
type_text 'Д'
key Escape
expect_exit 0
[ -f "$typed/stations.x" ] || fail "the folder typed into the prompt got no register"
grep -qxF "$typed" "$XDG_CONFIG_HOME/substations/folder" || fail "the typed folder is not remembered"
echo "start folder: argument, wrong folders, remembered, gone, the dialog and the prompt as expected"

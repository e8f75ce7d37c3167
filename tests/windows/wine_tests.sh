#!/usr/bin/env bash
# The Windows programs under Wine: builds them (tools/windows/build.sh), runs
# their unit tests, substations-export.exe beside the Linux exporter in every
# format (export_under_wine.sh), then substations.exe in a real Wine window
# driven by X key events beside the Linux program given the same keys, the
# register and the scheme each program writes judged byte for byte against
# the files' layout (tests/windows/data_file.py), and its messages and exit
# statuses against their texts and numbers; and the start-up time of
# both, and the album of the 100 largest schemes made by both exporters.
# Wine runs as on a Russian PC (code page 1251, console 866), and the
# programs are the zip's, unpacked in a folder of Cyrillic name, C:\Схемы ПС.
# Usage: wine_tests.sh SOURCE-DIR LINUX-PROGRAM CLOSE-WINDOW-HELPER [LINUX-EXPORT [BENCHMARKS]]
# Exit 77 (skipped) only when mingw-w64 or Wine cannot be installed.
set -euo pipefail
SOURCE=$(cd "$1" && pwd)
LINUX_PROGRAM=$(realpath "$2")
CLOSE_HELPER=$3
LINUX_EXPORT=${4:+$(realpath "$4")}
BENCHMARKS=${5:+$(realpath "$5")}
cd "$SOURCE"

source tools/packages.sh
# shellcheck disable=SC2086
if ! (ensure_packages $WINDOWS_PACKAGES) >/dev/null 2>&1; then
    echo "SKIPPED: the cross compiler or Wine cannot be installed here ($WINDOWS_PACKAGES)"
    exit 77
fi

# A Russian PC. Wine reads the folders' Cyrillic names through the system's
# own locale, so ru_RU.UTF-8 must be there; only Wine is started in it.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
    if ! { ensure_packages locales && localedef -i ru_RU -f UTF-8 ru_RU.UTF-8; } >/dev/null 2>&1; then
        echo "SKIPPED: the Russian locale ru_RU.UTF-8 cannot be made here (localedef, package locales)"
        exit 77
    fi
fi

BUILD=$SOURCE/build/windows
russian=$BUILD/russian-wine
mkdir -p "$russian"
for tool in wine wineboot wineserver; do
    printf '#!/bin/sh\nexec env LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru %s "$@"\n' "$(command -v $tool)" \
        >"$russian/$tool"
    chmod +x "$russian/$tool"
done
export PATH=$russian:$PATH
started=$(date +%s)
# A build beside tests in real windows yields to them.
nice -n 10 bash tools/windows/build.sh >"$BUILD.log" 2>&1 || { tail -n 40 "$BUILD.log"; echo "FAIL: the Windows build"; exit 1; }
built=$(date +%s)
echo "windows build: $((built - started)) s"

# A Wine prefix of this run's own, without the .NET and browser installers.
export WINEPREFIX=$BUILD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
# One Wine server for the whole run, as on a desktop where Wine is already up.
wineserver -p >/dev/null 2>&1 || true
# Stops this prefix's Wine processes, nothing else.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
echo "wine prefix: $(($(date +%s) - built)) s"
[ "$(wine cmd /c echo %WINDIR% 2>/dev/null | tr -d '\r')" = 'C:\windows' ] || { echo "FAIL: the Wine prefix does not start"; exit 1; }
# The zip as a user unpacks it, in a folder whose name code page 1251 spells
# and DOS cannot.
APP=$WINEPREFIX/drive_c/Схемы\ ПС/substations
mkdir -p "$(dirname "$APP")"
unzip -q "$BUILD/substations-windows.zip" -d "$(dirname "$APP")" || { echo "FAIL: the zip does not unpack"; exit 1; }
EXE=$APP/substations.exe

status=0
unit_started=$(date +%s)
if ! ctest --test-dir "$BUILD/app" -j6 --output-on-failure >"$BUILD/unit.log" 2>&1; then
    cat "$BUILD/unit.log"
    echo "FAIL: unit tests under Wine"
    status=1
fi
grep -h '^\[ figure   \]' "$BUILD"/app/Testing/Temporary/LastTest.log | sed 's/figure   \] /figure   ] (Windows) /' || true
grep -E 'tests passed' "$BUILD/unit.log" | sed 's/^/unit tests under Wine: /'
echo "unit tests under Wine: $(($(date +%s) - unit_started)) s"

# From here on the user's temporary files are in a folder of Cyrillic name,
# as under a profile C:\Users\Иван (where the workbook's temporary file
# goes). The unit tests above make their folders in the prefix's own.
mkdir -p "$WINEPREFIX/drive_c/users/Иван/Temp"
for variable in TEMP TMP; do
    wine reg add 'HKCU\Environment' /v $variable /d 'C:\users\Иван\Temp' /f >/dev/null 2>&1 ||
        { echo "FAIL: the temporary folder cannot be set"; exit 1; }
done
case "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" in
    'C:\users\'*'\Temp') ;;
    *) echo "FAIL: the temporary folder is not the one set: $(wine cmd /c echo %TEMP% 2>&1)"; exit 1 ;;
esac

# The export: every format and option beside the Linux tool
# (tests/windows/export_under_wine.sh).
EXPORT_EXE=$APP/substations-export.exe
if [ ! -f "$EXPORT_EXE" ]; then
    echo "FAIL: substations-export.exe is not built (see $BUILD/configure.log)"
    status=1
elif [ -n "$LINUX_EXPORT" ]; then
    export_started=$(date +%s)
    bash "$SOURCE/tests/windows/export_under_wine.sh" "$SOURCE" "$EXPORT_EXE" "$LINUX_EXPORT" \
        "$BUILD/export-check" || status=1
    echo "export under Wine: $(($(date +%s) - export_started)) s"
fi
zip -sf "$BUILD/substations-windows.zip" 2>/dev/null | grep -q 'substations-export\.exe$' ||
    { echo "FAIL: the zip has no substations-export.exe"; status=1; }
# What Explorer shows of the programs as the zip holds them: icons in every
# size it asks for, version information, manifests.
python3 "$SOURCE/tests/windows/pe_resources.py" "$EXE" substations Схемы &&
    python3 "$SOURCE/tests/windows/pe_resources.py" "$EXPORT_EXE" substations-export Выгрузка &&
    echo "resources: both programs carry icons of 16 to 256 pixels, version information and manifests" ||
    status=1

# The end-to-end run: one X server for both programs, one after the other.
e2e_started=$(date +%s)
source "$SOURCE/tests/e2e/lib.sh" "$LINUX_PROGRAM" "$SOURCE" "$CLOSE_HELPER"
trap 'wineserver -k >/dev/null 2>&1 || true; e2e_cleanup' EXIT
start_x
setxkbmap -layout ru
# Wine's desktop process, started by the runs above without an X server,
# is started afresh on this one: otherwise the first window waits for it.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 || true

# Starts PROGRAM... in the data folder $1 and waits for its first screen:
# the window is no longer all black.
start_in() {
    start_command "$@"
    shot started
    poll started drawn started || fail "the program drew nothing in its window"
}
drawn() { [ "$(convert "$E2E_WORK/$1.png" -format %k info:)" -gt 1 ]; }

# What the programs write is judged against the files' layout:
# `written_as FILE register CURSOR NAME...` (the substations numbered 1, 2, ...
# in that order) or `written_as FILE scheme RECORD...` is whether FILE holds,
# byte for byte, what data_file.py writes of them; the first difference is
# told on standard error.
written_as() {
    local file=$1 kind=$2
    shift 2
    python3 "$SOURCE/tests/windows/data_file.py" "$kind" "$E2E_WORK/expected" "$@"
    cmp "$E2E_WORK/expected" "$file" >&2
}
# The regular files of the folder $1, by name.
files_in() { find "$1" -mindepth 1 -maxdepth 1 -type f -printf '%f\n' | sort | tr '\n' ' '; }
# What the program printed when it ended, kept as $1-out.txt, is its credit
# line (on Windows with its line end).
credit_line() {
    tr -d '\r' <"$E2E_WORK/$1-out.txt" | grep -qxE 'Схемы электроподстанций [0-9][0-9.]*: работа окончена\.' ||
        fail "the $1 program ended without its credit line: $(head -c 300 "$E2E_WORK/$1-out.txt")"
}

# A substation with a Cyrillic name, its scheme opened, an element and a
# label placed, Esc out of the editor and out of the program.
play() {
    key Insert
    type_text 'Озёрная 35'
    key Return Return
    expect_editor
    key F1 Return
    key Right Right Down Down F4
    type_text 'Ввод'
    key Return Return
    key Escape
    expect_main_screen
    key Escape
}
# What it leaves: the first element type at (1, 1), the label across from
# (3, 3), both in the drawing colour 14.
ELEMENT='element 0 0 14 1 1'
LABEL='label 0 14 3 3 Ввод'

# Both programs are given the same keys, and each is judged on its own, so
# that a fault they share shows as well as one of Windows alone.
start_in "$E2E_WORK/linux" "$LINUX_PROGRAM"
play
expect_exit 0
cp "$E2E_WORK/out.txt" "$E2E_WORK/linux-out.txt"
# On Windows an empty folder is the data folder only when the user names it
# (here as a folder dropped on the program).
start_in "$E2E_WORK/windows" wine "$EXE" "Z:$E2E_WORK/windows"
play
expect_exit 0
cp "$E2E_WORK/out.txt" "$E2E_WORK/windows-out.txt"
names=('Озёрная 35')
for system in windows linux; do
    credit_line $system
    written_as "$E2E_WORK/$system/stations.x" register 0 "${names[@]}" ||
        fail "the $system program's stations.x is not the register of the substation added"
    written_as "$E2E_WORK/$system/1.emp" scheme "$ELEMENT" "$LABEL" ||
        fail "the $system program's 1.emp is not the scheme of the element and the label placed"
    # Nothing beside the data files: no temporary file, no lock file.
    [ "$(files_in "$E2E_WORK/$system")" = "1.emp stations.x " ] ||
        fail "the $system program left $(files_in "$E2E_WORK/$system")"
done

# Alt-F4 belongs to the editor (it erases the label), not to the window.
erase_label() {
    key Return
    expect_editor
    key Right Right Down Down alt+F4
    key Escape
    expect_main_screen
    key Escape
}
start_in "$E2E_WORK/linux" "$LINUX_PROGRAM"
erase_label
expect_exit 0
start_in "$E2E_WORK/windows" wine "$EXE"
erase_label
expect_exit 0
for system in windows linux; do
    written_as "$E2E_WORK/$system/1.emp" scheme "$ELEMENT" || fail "Alt-F4 in the $system program did not erase the label"
done

# From here on under a window manager, as on a desktop (it takes Alt-F4 for
# itself, hence not before): on a bare X server Wine waits two seconds at
# every exit for a withdrawal of the window that nobody answers.
start_wm openbox

# The window's close button leaves as Esc does.
if [ -x "$CLOSE_HELPER" ]; then
    start_in "$E2E_WORK/windows" wine "$EXE"
    key End Insert
    type_text 'Западная'
    key Return
    close_window || fail "the window's close button could not be pressed"
    expect_exit 0 10
    names+=('Западная')
    written_as "$E2E_WORK/windows/stations.x" register 1 "${names[@]}" ||
        fail "closing the window lost the new substation"
fi

# Waits for a window of the program whose title matches $1 and focuses it.
wait_window() {
    wait_program_window 300 "$1"
    wait_idle
}

# Double-clicked the first time, with no folder remembered: the system's
# folder dialog; the folder typed into it has no register, so the question
# names it, and "Yes" begins a register there.
rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/substations/folder.txt
chosen=$E2E_WORK/chosen
mkdir -p "$chosen"
E2E_WINE_TITLE='Выберите папку данных' start_command "$APP" wine "$EXE"
# The dialog's name field, at the foot of the dialog.
read -r dialog_w dialog_h < <(xwininfo -id "$WINDOW" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}') ||
    fail "the folder dialog went away before it was measured"
xdotool mousemove --window "$WINDOW" $((dialog_w * 2 / 3)) $((dialog_h - 41)) click 1
wait_idle
# A Latin path, typed in the Latin layout.
setxkbmap -layout us
xdotool type --delay 40 "Z:${chosen//\//\\}"
setxkbmap -layout ru
key Return
wait_window '^Схема электрических цепей$'
key Return
wait_window '^chosen, '
key Escape
expect_exit 0
written_as "$chosen/stations.x" register 0 || fail "the folder chosen in the dialog got no new, empty register"
[ ! -e "$APP/stations.x" ] || fail "a register was made in the program's own folder"

# As a Windows user starts it. The folder dropped on the program (spaces and
# letters of no DOS or Windows code page in its name) is opened wherever the
# program was started, and remembered.
user_started=$(date +%s)
dropped="$E2E_WORK/Схемы подстанций Ω"
mkdir -p "$dropped"
cp demo/stations.x demo/1.emp "$dropped/"
start_in "$APP" wine "$EXE" "Z:$dropped"
key End Insert
type_text 'Северная 2'
key Return Escape
expect_exit 0
file_holds "$dropped/stations.x" 'Северная 2' ||
    fail "the dropped folder's register was not written"
[ ! -e "$APP/stations.x" ] || fail "a register was made in the program's own folder"

# Double-clicked (started in its own folder) without a folder: the folder of
# the last run, nothing made beside the program.
start_in "$APP" wine "$EXE"
key End Insert
type_text 'Южная 2'
key Return Escape
expect_exit 0
file_holds "$dropped/stations.x" 'Южная 2' || fail "the remembered folder was not opened"
[ ! -e "$APP/stations.x" ] || fail "a register was made in the program's own folder"

# Started from a console in a folder without data: nobody chose it as the
# data folder, so the folder of the last run is opened and nothing is made in
# the other one.
empty="$E2E_WORK/Пустая папка"
mkdir -p "$empty"
start_in "$empty" wine "$EXE"
key End Insert
type_text 'Западная 3'
key Return Escape
expect_exit 0
file_holds "$dropped/stations.x" 'Западная 3' ||
    fail "a start in a folder without data did not open the remembered folder"
[ -z "$(ls -A "$empty")" ] || fail "files were made in the folder without data: $(ls -A "$empty")"

# A folder that is not there: status 2, the reason told, nothing made.
code=0
(cd "$APP" && wine "$EXE" "Z:$E2E_WORK/offline share" >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") || code=$?
[ "$code" = 2 ] || fail "a missing folder argument gave status $code"
[ "$(cat "$E2E_WORK/err.txt")" = "substations: Папки «Z:$E2E_WORK/offline share» нет (или не подключён диск, на котором она лежит)." ] ||
    fail "the missing folder was not told as it should be: $(cat "$E2E_WORK/err.txt")"
[ ! -e "$E2E_WORK/offline share" ] || fail "the missing folder was made"
wine "$EXE" --help 2>/dev/null | grep -qF "Использование: substations [ПАПКА]" || fail "--help printed no Russian usage"

# A register with the read-only attribute is shown for viewing only: told
# once in a box and in the title, and left as it was.
readonly_folder=$E2E_WORK/readonly
mkdir -p "$readonly_folder"
cp demo/stations.x "$readonly_folder/"
wine cmd /c attrib +r "Z:$readonly_folder/stations.x" >/dev/null 2>&1 || true  # checked below
stat -c %A "$readonly_folder/stations.x" | grep -q w && fail "attrib +r did not make the register read-only"
start_in "$E2E_WORK" wine "$EXE" "Z:$readonly_folder"
key Escape
wait_window 'только просмотр'
key Escape
expect_exit 0
cmp -s demo/stations.x "$readonly_folder/stations.x" || fail "the read-only register was changed"
[ "$(ls -A "$readonly_folder")" = stations.x ] || fail "files were left beside the read-only register"
echo "as a Windows user under Wine: the folder dialog, a dropped folder, the remembered one (also from" \
    "a folder without data), a missing one and a read-only register ($(($(date +%s) - user_started)) s)"

# The end of the Windows session (log-off, shut-down) leaves as Esc does:
# the substation just added is in the register.
start_in "$E2E_WORK/windows" wine "$EXE"
key End Insert
type_text 'Южная'
key Return
wineboot -e >/dev/null 2>&1 || true
expect_exit 0 15
names+=('Южная')
written_as "$E2E_WORK/windows/stations.x" register $((${#names[@]} - 1)) "${names[@]}" ||
    fail "the end of the session lost the new substation"
echo "end-to-end under Wine: stations.x and 1.emp byte for byte as the keys leave them, from Linux and Windows alike;" \
    "Alt-F4 reaches the editor; closing the window and the end of the session save ($(($(date +%s) - e2e_started)) s)"

# A forced log-off with unsaved changes in the editor: the register and the
# open scheme are written before the window answers the end of the session.
# The session ended above is ended for good first (this run's own Wine), so
# that it does not reach the program started next.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 || true
forced_started=$(date +%s)
forced=$E2E_WORK/forced
start_in "$forced" wine "$EXE" "Z:$forced"
key Insert
type_text 'Восточная'
key Return Return
expect_editor
key F1 Return
key Right Right Down Down F4
type_text 'Ввод'
key Return Return
wineboot -e -f >/dev/null 2>&1 || true
wait_exit 15 || fail "the program outlived the forced end of the session"
wait "$E2E_PID" || true
E2E_PID=""
written_as "$forced/stations.x" register 0 'Восточная' || fail "the forced end of the session lost the new substation"
written_as "$forced/1.emp" scheme "$ELEMENT" "$LABEL" || fail "the forced end of the session lost the element or the label"
echo "forced log-off under Wine: the new substation and the label written ($(($(date +%s) - forced_started)) s)"

# Start-up to the first frame, the median of five starts of each, under the
# window manager.
first_frame_ms() {
    local runs=() i t0 t1
    for i in 1 2 3 4 5; do
        t0=$(date +%s%N)
        (cd "$E2E_WORK/linux" && SUBSTATIONS_FIRST_FRAME_EXIT=1 "$@" >/dev/null 2>&1) || true
        t1=$(date +%s%N)
        runs+=($(((t1 - t0) / 1000000)))
    done
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}
linux_ms=$(first_frame_ms "$LINUX_PROGRAM")
wine_ms=$(first_frame_ms wine "$EXE")
echo "[ figure   ] start-up to the first frame: Linux ${linux_ms} ms, Windows under Wine ${wine_ms} ms" \
    "(ratio $(awk -v a="$wine_ms" -v b="$linux_ms" 'BEGIN { printf "%.1f", (b > 0) ? a / b : 0 }'))"
ZIP=$BUILD/substations-windows.zip
echo "[ figure   ] the zip: $(($(stat -c %s "$ZIP") / 1024)) KB, substations.exe in it" \
    "$(($(unzip -Zl "$ZIP" substations/substations.exe | awk 'NR == 1 { print $4 }') / 1024)) KB"
# The same figures through the benchmark program, beside the Linux start-up.
if [ -n "$BENCHMARKS" ]; then
    (cd "$E2E_WORK" && SUBSTATIONS_WINDOWS_PROGRAM=$EXE SUBSTATIONS_WINDOWS_ZIP=$ZIP SUBSTATIONS_PROGRAM=$LINUX_PROGRAM \
        SUBSTATIONS_WINDOWS_EXPORT=$EXPORT_EXE \
        "$BENCHMARKS" --benchmark_filter='StartupToFirstFrame|WindowsZip|AlbumHundredLargest($|UnderWine)') 2>&1 |
        grep -E '^BM_' || true
fi
exit "$status"

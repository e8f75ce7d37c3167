#!/usr/bin/env bash
# The Windows programs under Wine: builds them (tools/windows/build.sh), runs
# their unit tests, substations-export.exe beside the Linux exporter in every
# format (export_under_wine.sh), then substations.exe in a real Wine window
# driven by X key events beside the Linux program given the same keys, the
# register and the scheme compared byte for byte; and the start-up time of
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

# Starts PROGRAM... in the data folder $2 and waits for its window, found by
# its process ($1 = pid) or, for Wine's windows, which carry no process
# number, by its title ($1 = name).
start_in() {
    local how=$1 data=$2
    shift 2
    mkdir -p "$data"
    (cd "$data" && exec "$@" >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") &
    E2E_PID=$!
    WINDOW=""
    local i
    for i in $(seq 400); do
        if [ "$how" = pid ]; then
            WINDOW=$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | tail -n 1) || true
        else
            WINDOW=$(xdotool search --onlyvisible --name 'Схема электрических цепей' 2>/dev/null | tail -n 1) || true
        fi
        if [ -n "$WINDOW" ] && xdotool windowfocus --sync "$WINDOW" 2>/dev/null; then break; fi
        WINDOW=""
        kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended before its window appeared"
        sleep 0.05
    done
    [ -n "$WINDOW" ] || fail "no window appeared"
    # The first screen is drawn: the window is no longer all black.
    wait_idle
    shot started
    poll started drawn started || fail "the program drew nothing in its window"
}
drawn() { [ "$(convert "$E2E_WORK/$1.png" -format %k info:)" -gt 1 ]; }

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

start_in pid "$E2E_WORK/linux" "$LINUX_PROGRAM"
play
expect_exit 0
# On Windows an empty folder is the data folder only when the user names it
# (here as a folder dropped on the program).
start_in name "$E2E_WORK/windows" wine "$EXE" "Z:$E2E_WORK/windows"
play
expect_exit 0
for f in stations.x 1.emp; do
    [ -f "$E2E_WORK/linux/$f" ] || fail "the Linux program wrote no $f"
    [ -f "$E2E_WORK/windows/$f" ] || fail "the Windows program wrote no $f"
    cmp "$E2E_WORK/linux/$f" "$E2E_WORK/windows/$f" || fail "$f differs between Linux and Windows"
done
# The label made it into the scheme: its text, code page 866.
grep -q "$(printf 'Ввод' | iconv -t CP866)" "$E2E_WORK/windows/1.emp" || fail "the label is not in 1.emp"
grep -q "$(printf 'Озёрная 35' | iconv -t CP866)" "$E2E_WORK/windows/stations.x" || fail "the name is not in stations.x"
ls -A "$E2E_WORK/windows" | grep -q substations-save && fail "a temporary file was left behind"

# Alt-F4 belongs to the editor (it erases the label), not to the window.
erase_label() {
    key Return
    expect_editor
    key Right Right Down Down alt+F4
    key Escape
    expect_main_screen
    key Escape
}
start_in pid "$E2E_WORK/linux" "$LINUX_PROGRAM"
erase_label
expect_exit 0
start_in name "$E2E_WORK/windows" wine "$EXE"
erase_label
expect_exit 0
cmp "$E2E_WORK/linux/1.emp" "$E2E_WORK/windows/1.emp" || fail "1.emp differs after Alt-F4"
grep -q "$(printf 'Ввод' | iconv -t CP866)" "$E2E_WORK/windows/1.emp" && fail "Alt-F4 did not erase the label"

# The window's close button leaves as Esc does.
if [ -x "$CLOSE_HELPER" ]; then
    start_in name "$E2E_WORK/windows" wine "$EXE"
    key End Insert
    type_text 'Западная'
    key Return
    close_window || fail "the window's close button could not be pressed"
    for i in $(seq 200); do
        kill -0 "$E2E_PID" 2>/dev/null || break
        sleep 0.05
    done
    expect_exit 0
    grep -q "$(printf 'Западная' | iconv -t CP866)" "$E2E_WORK/windows/stations.x" ||
        fail "closing the window lost the new substation"
fi

# Waits for a visible window whose title matches $1 and focuses it.
wait_window() {
    local i
    WINDOW=""
    for i in $(seq 300); do
        WINDOW=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) || true
        if [ -n "$WINDOW" ] && xdotool windowfocus --sync "$WINDOW" 2>/dev/null; then
            wait_idle
            return 0
        fi
        sleep 0.05
    done
    fail "no window \"$1\" appeared"
}

# Double-clicked the first time, with no folder remembered: the system's
# folder dialog; the folder typed into it has no register, so the question
# names it, and "Yes" begins a register there.
rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/substations/folder.txt
chosen=$E2E_WORK/chosen
mkdir -p "$chosen"
(cd "$APP" && exec wine "$EXE" >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") &
E2E_PID=$!
wait_window 'Выберите папку данных'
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
[ -f "$chosen/stations.x" ] || fail "the folder chosen in the dialog got no register"
[ ! -e "$APP/stations.x" ] || fail "a register was made in the program's own folder"

# As a Windows user starts it. The folder dropped on the program (spaces and
# letters of no DOS or Windows code page in its name) is opened wherever the
# program was started, and remembered.
user_started=$(date +%s)
dropped="$E2E_WORK/Схемы подстанций Ω"
mkdir -p "$dropped"
cp demo/stations.x demo/1.emp "$dropped/"
start_in name "$APP" wine "$EXE" "Z:$dropped"
key End Insert
type_text 'Северная 2'
key Return Escape
expect_exit 0
grep -q "$(printf 'Северная 2' | iconv -t CP866)" "$dropped/stations.x" ||
    fail "the dropped folder's register was not written"
[ ! -e "$APP/stations.x" ] || fail "a register was made in the program's own folder"

# Double-clicked (started in its own folder) without a folder: the folder of
# the last run, nothing made beside the program.
start_in name "$APP" wine "$EXE"
key End Insert
type_text 'Южная 2'
key Return Escape
expect_exit 0
grep -q "$(printf 'Южная 2' | iconv -t CP866)" "$dropped/stations.x" || fail "the remembered folder was not opened"
[ ! -e "$APP/stations.x" ] || fail "a register was made in the program's own folder"

# Started from a console in a folder without data: nobody chose it as the
# data folder, so the folder of the last run is opened and nothing is made in
# the other one.
empty="$E2E_WORK/Пустая папка"
mkdir -p "$empty"
start_in name "$empty" wine "$EXE"
key End Insert
type_text 'Западная 3'
key Return Escape
expect_exit 0
grep -q "$(printf 'Западная 3' | iconv -t CP866)" "$dropped/stations.x" ||
    fail "a start in a folder without data did not open the remembered folder"
[ -z "$(ls -A "$empty")" ] || fail "files were made in the folder without data: $(ls -A "$empty")"

# A folder that is not there: status 2, the reason told, nothing made.
code=0
(cd "$APP" && wine "$EXE" "Z:$E2E_WORK/offline share" >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") || code=$?
[ "$code" = 2 ] || fail "a missing folder argument gave status $code"
grep -qF "offline share" "$E2E_WORK/err.txt" || fail "the missing folder was not named: $(cat "$E2E_WORK/err.txt")"
[ ! -e "$E2E_WORK/offline share" ] || fail "the missing folder was made"
wine "$EXE" --help 2>/dev/null | grep -qF "Использование: substations [ПАПКА]" || fail "--help printed no Russian usage"

# A register with the read-only attribute is shown for viewing only: told
# once in a box and in the title, and left as it was.
readonly_folder=$E2E_WORK/readonly
mkdir -p "$readonly_folder"
cp demo/stations.x "$readonly_folder/"
wine cmd /c attrib +r "Z:$readonly_folder/stations.x" >/dev/null 2>&1 || true  # checked below
stat -c %A "$readonly_folder/stations.x" | grep -q w && fail "attrib +r did not make the register read-only"
start_in name "$E2E_WORK" wine "$EXE" "Z:$readonly_folder"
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
start_in name "$E2E_WORK/windows" wine "$EXE"
key End Insert
type_text 'Южная'
key Return
wineboot -e >/dev/null 2>&1 || true
for i in $(seq 300); do
    kill -0 "$E2E_PID" 2>/dev/null || break
    sleep 0.05
done
expect_exit 0
grep -q "$(printf 'Южная' | iconv -t CP866)" "$E2E_WORK/windows/stations.x" ||
    fail "the end of the session lost the new substation"
echo "end-to-end under Wine: stations.x and 1.emp are the Linux program's, byte for byte;" \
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
start_in name "$forced" wine "$EXE" "Z:$forced"
key Insert
type_text 'Восточная'
key Return Return
expect_editor
key F1 Return
key Right Right Down Down F4
type_text 'Ввод'
key Return Return
wineboot -e -f >/dev/null 2>&1 || true
for i in $(seq 300); do
    kill -0 "$E2E_PID" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$E2E_PID" 2>/dev/null && fail "the program outlived the forced end of the session"
wait "$E2E_PID" || true
E2E_PID=""
grep -q "$(printf 'Восточная' | iconv -t CP866)" "$forced/stations.x" ||
    fail "the forced end of the session lost the new substation"
grep -q "$(printf 'Ввод' | iconv -t CP866)" "$forced/1.emp" || fail "the forced end of the session lost the label"
echo "forced log-off under Wine: the new substation and the label written ($(($(date +%s) - forced_started)) s)"

# Start-up to the first frame, the median of five starts of each, under a
# window manager as on a desktop: on a bare X server Wine waits two seconds
# at every exit for a withdrawal of the window that nobody answers.
start_wm openbox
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

#!/usr/bin/env bash
# The real program in a real window: the main screen, Tab, Esc, and closing
# the window.
source "$(dirname "$0")/lib.sh"
start_x

start_program
shot start
# Zoom 1: the 640 x 400 text screen is stretched to 640 x 480, 19.2 pixels a
# row. The title band is white on blue, the help line blue.
expect_pixel start 4 4 0000aa
expect_pixel start 4 474 0000aa
expect_pixel start 320 240 000000
key Tab
shot tab
expect_changed start tab 640x19+0+461 "Tab did not change the help line"
key Escape
expect_exit 0
# The credit line, alone on standard output.
[ "$(wc -l <"$E2E_WORK/out.txt")" = 1 ] && grep -qxE 'Схемы электроподстанций [0-9]+(\.[0-9]+)+: работа окончена\.' "$E2E_WORK/out.txt" ||
    fail "no credit line on standard output: $(cat "$E2E_WORK/out.txt")"
[ -f "$E2E_WORK/data/stations.x" ] || fail "the register was not written"
[ "$(stat -c %s "$E2E_WORK/data/stations.x")" = 2308 ] || fail "the register is not 2308 bytes"

# Closing the window leaves the program the way Esc does.
rm "$E2E_WORK/data/stations.x"
start_program
close_window
expect_exit 0
[ -f "$E2E_WORK/data/stations.x" ] || fail "closing the window did not write the register"

# So does SIGTERM.
rm "$E2E_WORK/data/stations.x"
start_program
kill -TERM "$E2E_PID"
expect_exit 0
[ -f "$E2E_WORK/data/stations.x" ] || fail "SIGTERM did not write the register"

# Without a display the program says so and fails.
status=0
DISPLAY= "$E2E_PROGRAM" >/dev/null 2>"$E2E_WORK/nodisplay.txt" || status=$?
[ "$status" != 0 ] || fail "no display gave status 0"
[ "$(wc -l <"$E2E_WORK/nodisplay.txt")" = 1 ] || fail "no display: expected one line on stderr"
echo "main screen end-to-end: ok"

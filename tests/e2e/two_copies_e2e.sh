#!/usr/bin/env bash
# Two copies of the program in two real windows on one data folder: the
# second one is told that the register is open in the first, and what it
# changes is not written over the first one's work, which is written when the
# first one leaves.
source "$(dirname "$0")/lib.sh"
start_x
setxkbmap -layout ru

# The register as the first copy has it: its one substation, written as
# soon as it was added.
first_copys_register() {
    python3 - "$E2E_WORK/data/stations.x" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count, = struct.unpack_from("<h", data, 0)
name = data[10:31].split(b"\0")[0].decode("cp866")
if len(data) != 2308 or count != 1 or name != "Первая":
    print(f"length {len(data)}, count {count}, first name {name!r}", file=sys.stderr)
    sys.exit(1)
PY
}

start_program
FIRST_PID=$E2E_PID FIRST_WINDOW=$WINDOW
key Insert
type_text 'Первая'
key Return

# The second copy: its box, a substation of its own, Esc, the box that it was
# not written, and it ends.
start_program
shot second_start
# The red box of the register held by the first copy, three lines high and
# narrower than the one at the end.
expect_pixel second_start 320 160 aa0000
expect_pixel second_start 138 230 000000
key Escape
shot second_main
# Its box gone, the main screen shows the first copy's substation.
expect_pixel second_main 320 160 000000
expect_pixel second_main 20 104 00aaaa
key Insert
type_text 'Вторая'
key Return Escape
shot second_unwritten
# The box that the changes were not written: two lines, wider, lower.
expect_pixel second_unwritten 138 230 aa0000
expect_pixel second_unwritten 320 160 000000
key Escape
# Changes it could not write end it with the status of a failed save.
expect_exit 3
first_copys_register || fail "the second copy wrote the register"

# The first copy leaves and writes its work.
E2E_PID=$FIRST_PID WINDOW=$FIRST_WINDOW
xdotool windowfocus --sync "$WINDOW"
wait_idle
key Escape
expect_exit 0
first_copys_register || fail "stations.x is not the first copy's"
# Beside the register, only its history.
left=$(ls -A "$E2E_WORK/data" | grep -v '^history$')
[ -n "$left" ] && [ "$left" != "stations.x" ] && fail "left in the folder: $left"
echo "two copies end-to-end: ok"

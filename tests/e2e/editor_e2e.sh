#!/usr/bin/env bash
# The scheme editor through the real window: Enter opens a substation's
# scheme, the movement keys scroll, every command draws and erases, and Esc
# writes the scheme file, checked byte for byte.
source "$(dirname "$0")/lib.sh"
start_x
setxkbmap -layout ru

start_program
key Insert
type_text 'ПС 35/10 Озёрная'
key Return Return
expect_editor opened
# The status line along the top and the help line along the bottom, blue.
expect_pixel opened 2 2 0000aa
expect_pixel opened 10 474 0000aa
expect_pixel opened 320 240 000000

# Right to the last whole column (39 at scale 2) and once more: the view
# scrolls and the status line says so.
for i in $(seq 39); do xdotool key Right; done
wait_idle
shot scrolled
expect_changed opened scrolled 200x9+440+0 "the view did not scroll"
key ctrl+Home

# An element: turn the first type, take the next one instead.
key F1 Tab Right Return
# A line from (1, 3) to (5, 3), a bus from there down to (5, 6).
key Down Down F2 Right Right Right Right Return
key F3 Down Down Down Return
# A vertical label at (8, 8).
key Right Right Right Down Down F4
type_text 'Ввод'
key Return Down Return
# A card on the element at (1, 1).
key ctrl+Home Return Return
type_text 'ВМТ-110'
key Return Escape
# Drawing colour 2 (from 14: 1, then 2), a second element in it at (2, 1).
key F9 Return Tab Tab Return
key Right F1 Return
shot drawn
# The second element in green beside the first, the yellow line along row 3
# and the bus down column 5.
expect_pixel drawn 20 15 00aa00
expect_pixel drawn 40 49 ffff55
expect_pixel drawn 72 80 ffff55
# Scale doubled.
key F9 Down Return
type_text '2'
key Return
shot scaled
# Everything twice as far from the corner: the element, the line now along
# y 89, and nothing left where it was.
expect_pixel scaled 40 21 00aa00
expect_pixel scaled 80 89 ffff55
expect_pixel scaled 40 49 000000
# Erase the second element, and the bus through (5, 3).
key alt+F1
key Right Right Right Down Down alt+F3 Return
type_text 'д'
key Escape
shot back
expect_pixel back 4 4 0000aa
key Escape
expect_exit 0

python3 - "$E2E_WORK/data/1.emp" <<'PY' || fail "1.emp is not as expected"
import struct, sys
data = open(sys.argv[1], "rb").read()
def text(s):
    raw = s.encode("cp866")
    return raw + bytes(21 - len(raw))
expected = struct.pack("<h", 1) + bytes([1, 0, 14, 1, 1])
expected += struct.pack("<h", 1) + bytes([1, 14, 1, 3, 5, 3])
expected += struct.pack("<h", 1) + bytes([1, 14, 8, 8]) + text("Ввод")
expected += struct.pack("<h", 1) + bytes([1, 1]) + text("ВМТ-110") + bytes(21 * 19)
if data != expected:
    print("got     ", data[:60].hex(), len(data), file=sys.stderr)
    print("expected", expected[:60].hex(), len(expected), file=sys.stderr)
    sys.exit(1)
PY
echo "editor end-to-end: ok"

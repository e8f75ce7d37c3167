#!/usr/bin/env bash
# The register through the real window: substations added, renamed and
# deleted with Cyrillic names typed on a Russian keyboard layout, and
# stations.x checked byte for byte.
source "$(dirname "$0")/lib.sh"
start_x
setxkbmap -layout ru

mkdir -p "$E2E_WORK/data"
printf '\0\0\0\0\0\0\0\0' >"$E2E_WORK/data/2.emp"
start_program
key Insert
type_text 'Северная'
key Return
key End Insert
type_text 'Озёрная'
key Return
key End Insert
type_text 'Южная'
key Return
# Rename the first one: End, then " 2" after the name.
key Home F5 End
type_text ' 2'
key Return
# Delete the second (number 2), answering the question with the Russian "д".
key Down Delete
type_text 'д'
key Escape
expect_exit 0
[ -f "$E2E_WORK/data/2.emp" ] && fail "the deleted substation's scheme file is still there"

python3 - "$E2E_WORK/data/stations.x" <<'PY' || fail "stations.x is not as expected"
import struct, sys
data = open(sys.argv[1], "rb").read()
def slot(number, name):
    raw = name.encode("cp866")
    return struct.pack("<h", number) + raw + bytes(21 - len(raw))
# Two substations; the bar stood on row 1 at exit; 36 rows visible. The slot
# after the last keeps the row that moved up, as the table holds it.
expected = struct.pack("<hhhh", 2, 0, 1, 36)
expected += slot(1, "Северная 2") + slot(3, "Южная") + slot(3, "Южная")
expected += bytes(23 * 97)
if data != expected:
    for i, (a, b) in enumerate(zip(data, expected)):
        if a != b:
            print(f"first difference at byte {i}: {a} != {b}", file=sys.stderr)
            break
    print(f"length {len(data)}", file=sys.stderr)
    sys.exit(1)
PY
echo "register end-to-end: ok"

#!/usr/bin/env bash
# Undo and redo, the window title and the type-ahead through the real window:
# the keys come from xdotool as a desktop sends them, the title is read back
# from the window, and the scheme file is checked byte for byte.
source "$(dirname "$0")/lib.sh"
# xdotool reads the Cyrillic it types by the locale.
export LC_ALL=C.UTF-8
start_x

title() { xdotool getwindowname "$WINDOW"; }
title_is() { [ "$(title)" = "$1" ]; }
# Waits for the title, up to the deadline.
expect_title() { wait_for title_is "$1" || fail "the title is '$(title)', expected '$1'"; }
PROGRAM='Схема электрических цепей'

start_program
# An empty folder: its name, what to press (and where the sample folder is,
# where the package is installed).
case "$(title)" in
    "data, пусто: Ins добавляет подстанцию"*" — $PROGRAM") ;;
    *) fail "the first start's title is '$(title)'" ;;
esac
for name in 'Северная' 'Южная №2' 'Озёрная'; do
    key End Insert
    type_text "$name"
    key Return
done
# Typing on the panel takes the bar to Южная №2 (substation 2), whose scheme opens.
key Home
type_text 'юж'
key Return
expect_title "Южная №2, столбец 1, строка 1, масштаб 2, цвет жёлтый — $PROGRAM"
key Right
expect_title "Южная №2, столбец 2, строка 1, масштаб 2, цвет жёлтый — $PROGRAM"
key F1 Right
expect_title "Южная №2, элемент 2 из 22: разрыв с упором — $PROGRAM"
key Return
# A line from (2, 1) down to (2, 3); both commands undone, then redone with
# Ctrl-Shift-Z and Ctrl-Y, and the line undone again.
key F2 Down Down Return
expect_title "Южная №2, столбец 2, строка 3, масштаб 2, цвет жёлтый — $PROGRAM"
key ctrl+z ctrl+z ctrl+shift+z ctrl+y ctrl+z
key Escape
expect_title "data — $PROGRAM"
key Escape
expect_exit 0

python3 - "$E2E_WORK/data/2.emp" <<'PY' || fail "2.emp is not as expected"
import struct, sys
data = open(sys.argv[1], "rb").read()
expected = struct.pack("<h", 1) + bytes([1, 0, 14, 2, 1]) + bytes(6)
if data != expected:
    print("got     ", data.hex(), file=sys.stderr)
    print("expected", expected.hex(), file=sys.stderr)
    sys.exit(1)
PY
echo "history end-to-end: ok"

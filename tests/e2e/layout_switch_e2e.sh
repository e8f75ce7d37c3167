#!/usr/bin/env bash
# The keyboard grab and the layout switch: under a window manager the window
# takes the whole keyboard, and Alt+Shift (grp:alt_shift_toggle) still
# switches between the Russian and the Latin layout, since the X server does
# that itself. The same key is typed into a card before and after the switch
# and must arrive as "ы" and then as "s". The keys are sent as key codes, so
# that the layout, not the test tool, decides the letter.
# Exit 77 (skipped) where the X server cannot load a second layout.
source "$(dirname "$0")/lib.sh"
E2E_WM=""
trap '[ -n "$E2E_WM" ] && kill -- "-$E2E_WM" 2>/dev/null; e2e_cleanup' EXIT

start_x
setxkbmap -layout ru,us -option grp:alt_shift_toggle
xkbcomp -w0 "$DISPLAY" "$E2E_WORK/keymap.xkb" 2>/dev/null || true
if ! grep -q 'Group2' "$E2E_WORK/keymap.xkb" 2>/dev/null; then
    echo "SKIPPED: this X server does not load a second keyboard layout"
    exit 77
fi
start_wm openbox

# Key codes pressed through XTest, each word one chord ("64+50" is Alt held
# with Shift). xdotool would not do: it sets the layout group itself for each
# key it sends.
cat >"$E2E_WORK/keys.py" <<'PY'
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x.XOpenDisplay(None))
for chord in sys.argv[1:]:
    codes = [int(c) for c in chord.split("+")]
    for c in codes:
        xtest.XTestFakeKeyEvent(display, c, 1, 0)
    for c in reversed(codes):
        xtest.XTestFakeKeyEvent(display, c, 0, 0)
    x.XSync(display, 0)
    time.sleep(0.08)
x.XCloseDisplay(display)
PY
codes() { python3 "$E2E_WORK/keys.py" "$@"; wait_idle; }
S=39 ALT_SHIFT=64+50 RETURN=36 ESCAPE=9 INSERT=118 F1=67

start_program
codes $INSERT 28 26 39 28 $RETURN  # a substation named in the Russian layout ("еуые")
codes $RETURN
expect_editor
codes $F1 $RETURN  # an element at the cursor
codes $RETURN      # its card
codes $RETURN      # edit the card's first line
codes $S $ALT_SHIFT $S $RETURN
codes $ESCAPE
codes $ESCAPE
expect_main_screen
codes $ESCAPE
expect_exit 0
[ -f "$E2E_WORK/data/1.emp" ] || fail "no scheme was written"
grep -q "$(printf 'ыs' | iconv -t CP866)" "$E2E_WORK/data/1.emp" ||
    fail "the card's line is not \"ыs\": the layout switch did not reach the program"
echo "layout switch: Alt+Shift switched layouts under the keyboard grab"

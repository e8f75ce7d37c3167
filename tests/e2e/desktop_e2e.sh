#!/usr/bin/env bash
# The program on real desktops: under each window manager, on an X server of
# its own, the editor's Alt keys reach the editor, the mouse works on every
# kind of screen, clicking another window switches away, full screen comes
# and goes leaving the window as it was, and the window manager's close
# request leaves as Esc does; the files are checked byte for byte. Full
# screen is also tried on a bare X server.
source "$(dirname "$0")/lib.sh"
trap 'stop_x; e2e_cleanup' EXIT
export NO_AT_BRIDGE=1 QT_ACCESSIBILITY=0

# The window is 640 x 480: graphics are one to one, the text screen's 400
# rows are stretched to 480.
# The middle of a text cell (columns and rows from 1).
cell_x() { echo $((($1 - 1) * 8 + 4)); }
cell_y() { echo $(((($1 - 1) * 16 + 8) * 480 / 400)); }
# A grid point of the editor's first view at scale 2: cells of 16 pixels,
# the scheme area from row 9.
grid_x() { echo $((($1 - 1) * 16 + 8)); }
grid_y() { echo $((9 + ($1 - 1) * 16 + 8)); }

# Alt-Enter twice: the window comes back where and as large as it was, and
# shows the same picture.
full_screen_both_ways() {
    local before after
    before=$(window_geometry)
    shot windowed
    key alt+Return
    wait_for width_is 1024 || fail "$1: full screen gave a window $(window_width) pixels wide"
    key alt+Return
    wait_for geometry_is "$before" ||
        fail "$1: the window was $before and is $(window_geometry) after full screen"
    # The picture comes back once the window has: the same, pixel for pixel.
    shot again
    poll again same_picture windowed again ||
        fail "$1: the picture changed after full screen ($(differing_pixels windowed again) pixels differ)"
}

check_files() {
    python3 - "$E2E_WORK/data" "$1" <<'PY' || fail "$1: the files are not as expected"
import struct, sys
folder, wm = sys.argv[1], sys.argv[2]
def text(s):
    raw = s.encode("cp866")
    return raw + bytes(21 - len(raw))
# Two elements of type 2: at (4, 3) and, after the wheel paged down, at (2, 20);
# the label "Ab" at (4, 6), the second label erased by Alt-F4; a card at (4, 3).
expected = struct.pack("<h", 2) + bytes([2, 0, 14, 4, 3]) + bytes([2, 0, 14, 2, 20])
expected += struct.pack("<h", 0)
expected += struct.pack("<h", 1) + bytes([0, 14, 4, 6]) + text("Ab")
expected += struct.pack("<h", 1) + bytes([4, 3]) + bytes(21) + text("Xy") + bytes(21 * 18)
data = open(folder + "/2.emp", "rb").read()
if data != expected:
    print(wm, "got     ", data[:80].hex(), len(data), file=sys.stderr)
    print(wm, "expected", expected[:80].hex(), len(expected), file=sys.stderr)
    sys.exit(1)
# Beta (2) added before Alpha (1), the bar on Beta at the top when the
# window closed; the key typed into the other window added nothing.
register = struct.pack("<hhhh", 2, 0, 0, 36) + struct.pack("<h", 2) + text("Beta")
register += struct.pack("<h", 1) + text("Alpha") + bytes(23 * 98)
stations = open(folder + "/stations.x", "rb").read()
if stations != register:
    print(wm, "register got     ", stations[:60].hex(), len(stations), file=sys.stderr)
    print(wm, "register expected", register[:60].hex(), len(register), file=sys.stderr)
    sys.exit(1)
PY
}

for wm in ${E2E_WMS:-openbox xfwm4 mutter kwin}; do
    rm -rf "$E2E_WORK/data"
    start_x
    start_wm $wm
    start_program
    full_screen_both_ways $wm

    key Insert
    type_text 'Alpha'
    key Return Insert
    type_text 'Beta'
    key Return
    # In full screen the text screen is 1024 x 768: a click on the first
    # row (Beta) moves the bar there, and the wheel moves it down again.
    key alt+Return
    wait_for width_is 1024 || fail "$wm: full screen gave a window $(window_width) pixels wide"
    click $((20 * 1024 / 640)) $(((5 * 16 + 8) * 768 / 400))
    shot full_click
    expect_pixel full_click 250 $(((5 * 16 + 2) * 768 / 400)) 00aaaa
    expect_pixel full_click 250 $(((6 * 16 + 2) * 768 / 400)) 000000
    wheel 5
    shot full_wheel
    expect_pixel full_wheel 250 $(((5 * 16 + 2) * 768 / 400)) 000000
    expect_pixel full_wheel 250 $(((6 * 16 + 2) * 768 / 400)) 00aaaa
    key alt+Return
    wait_for width_is 640 || fail "$wm: the window is $(window_width) pixels wide after full screen"

    # Another window takes the focus with a click, and keys typed there stay
    # there; a click on our title band (no target) brings it back.
    xmessage -geometry +0+0 -name other "another window" &
    other=$!
    other_window=""
    for i in $(seq 100); do
        other_window=$(xdotool search --onlyvisible --name other 2>/dev/null | head -n 1) && [ -n "$other_window" ] && break
        sleep 0.05
    done
    [ -n "$other_window" ] || fail "$wm: the other window did not appear"
    click 320 10
    wait_for focus_is "$WINDOW" || fail "$wm: a click did not give the window the focus"
    xdotool mousemove --window "$other_window" 10 10 click 1
    wait_for focus_is "$other_window" || fail "$wm: clicking another window left the focus here"
    key Insert
    click 320 10
    wait_for focus_is "$WINDOW" || fail "$wm: a click did not bring the focus back"
    kill "$other" 2>/dev/null || true

    # The register is in alphabetical order: a double click on Beta, the first, opens its scheme.
    double_click "$(cell_x 5)" "$(cell_y 6)"
    expect_editor
    # An element of the third type at (4, 3), chosen in the strip.
    click "$(grid_x 4)" "$(grid_y 3)"
    key F1
    click 61 22
    # Two labels, horizontal at (4, 6) and vertical at (8, 6), the direction
    # chosen in the menu; Alt-F4 erases the second.
    click "$(grid_x 4)" "$(grid_y 6)"
    key F4
    type_text 'Ab'
    key Return
    click 320 234
    click "$(grid_x 8)" "$(grid_y 6)"
    key F4
    type_text 'Cd'
    key Return
    click 320 244
    key alt+F4
    kill -0 "$E2E_PID" 2>/dev/null || fail "$wm: Alt-F4 closed the window"
    # Alt-F1 with no element under the cursor: the red error box.
    key alt+F1
    shot alt_f1
    expect_pixel alt_f1 320 240 aa0000
    key Escape
    # Alt-F2 and Alt-F3 ask for a second point, with a help line of their own.
    shot editing
    for k in alt+F2 alt+F3; do
        key $k
        shot second_point
        expect_changed editing second_point 640x10+0+469 "$wm: $k did not reach the editor"
        key Escape
    done
    # The wheel pages down, a click there, an element, and back up.
    # A drag acts where it began; the other buttons of the mouse do nothing.
    wheel 5
    drag "$(grid_x 2)" "$(grid_y 2)" "$(grid_x 9)" "$(grid_y 9)"
    xdotool mousemove --window "$WINDOW" "$(grid_x 12)" "$(grid_y 12)" click 3 click 2 click 8 click 9
    wait_idle
    key F1 Return
    wheel 4
    # A double click on the first element opens its card; a click on the
    # second line edits it.
    double_click "$(grid_x 4)" "$(grid_y 3)"
    click 320 154
    type_text 'Xy'
    key Return Escape
    # The window manager's close request leaves the editor and the program
    # as Esc does, writing the scheme and the register.
    wmctrl -i -c "$WINDOW"
    expect_exit 0
    check_files $wm
    echo "$wm: ok"
    stop_x
done

# No window manager at all, and the EGA screen, whose 350 rows are stretched
# to the window's 480.
rm -rf "$E2E_WORK/data"
start_x
export SUBSTATIONS_ADAPTER=ega
start_program
full_screen_both_ways "no window manager"
key Insert
type_text 'Gamma'
key Return Return
expect_editor ega_editor
# Grid point (5, 7): cells of 16 x 8 pixels from row 9 of the EGA screen.
click 72 $(((9 + 6 * 8 + 4) * 480 / 350))
key F1 Return Escape
close_window
expect_exit 0
unset SUBSTATIONS_ADAPTER
python3 - "$E2E_WORK/data/1.emp" <<'PY' || fail "no window manager: 1.emp is not as expected"
import struct, sys
data = open(sys.argv[1], "rb").read()
expected = struct.pack("<h", 1) + bytes([0, 0, 14, 5, 7]) + bytes(6)
if data != expected:
    print("got", data.hex(), "expected", expected.hex(), file=sys.stderr)
    sys.exit(1)
PY
stop_x
echo "desktop end-to-end: ok"

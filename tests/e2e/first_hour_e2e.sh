#!/usr/bin/env bash
# A new user's first hour with the mouse, under each window manager: the
# first start on an empty folder says what to press, the help line's key
# names are clicked instead of pressed, an error box and the delete question
# are answered by clicks, a click outside a menu and the right button give up,
# and the pointer over the element strip names the symbol in the title. Each
# click is checked by what its key does: the register's bytes, the screen and
# the window title. On the way: no sound library noise on a machine without
# sound, and a zoom too large for the screen lowered so the window fits.
# E2E_SHOTS names a folder that keeps the screenshots of the titles;
# E2E_WMS names the window managers. With none of them installed nothing is
# tried, and the test is skipped (77).
source "$(dirname "$0")/lib.sh"
trap 'stop_x; e2e_cleanup' EXIT
export NO_AT_BRIDGE=1 QT_ACCESSIBILITY=0
# The sound device is looked for as on a user's machine, and the zoom asked
# for is three times a 640 x 480 window on a 1024 x 768 screen.
unset SDL_AUDIODRIVER
export SUBSTATIONS_ZOOM=3

# Mouse actions (lib.sh) in window pixels; the text screen's 400 rows are
# stretched to the window's 480.
cell_x() { echo $((($1 - 1) * 8 + 4)); }
cell_y() { echo $(((($1 - 1) * 16 + 8) * 480 / 400)); }
click_cell() { click "$(cell_x "$1")" "$(cell_y "$2")" "${3:-1}"; }
# The main screen's help line "CRсхема  Tabинструкции  F5название
# Insдобавить  Delудалить  Escвыход" stands on row 25 from column 6.
click_help() {
    case $1 in
        CR) click_cell 7 25 ;;
        Ins) click_cell 47 25 ;;   # on "добавить"
        Del) click_cell 56 25 ;;
        Esc) click_cell 68 25 ;;
    esac
}
# The editor's help line "CRраскрыть   Insнарисовать   Delстереть
# F9параметры_экрана   Escвыход": 70 cells of 8 pixels from x = 39.
click_editor_help() { click $((39 + $1 * 8 + 4)) 474; }

title() { xdotool getwindowname "$WINDOW"; }
# The title matches the pattern (a shell pattern: * stands for anything).
title_matches() { [[ $(title) == $1 ]]; }
title_is() { [ "$(title)" = "$1" ]; }
# Waits for the title, up to the deadline.
expect_title() { wait_for title_is "$1" || fail "$2: the title is \"$(title)\", expected \"$1\""; }
keep_shot() {
    [ -n "${E2E_SHOTS:-}" ] || return 0
    mkdir -p "$E2E_SHOTS"
    import -window root "$E2E_SHOTS/$1.png"
}

# The register's substation count and names, in UTF-8.
register() {
    python3 - "$E2E_WORK/data/stations.x" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack("<h", data[:2])[0]
names = []
for i in range(count):
    raw = data[8 + i * 23 + 2 : 8 + i * 23 + 23]
    names.append(raw.split(b"\0")[0].decode("cp866"))
print(count, *names)
PY
}
expect_register() {
    local got
    got=$(register)
    [ "$got" = "$1" ] || fail "$2: the register holds \"$got\", expected \"$1\""
}

PROGRAM=$(printf '%s' 'Схема электрических цепей')
tried=0
for wm in ${E2E_WMS:-openbox xfwm4}; do
    command -v "$wm" >/dev/null || { echo "$wm is not installed: skipped"; continue; }
    tried=$((tried + 1))
    rm -rf "$E2E_WORK/data"
    # The sample's instructions and its DOS viewer, no register yet.
    mkdir -p "$E2E_WORK/data"
    cp "$E2E_SOURCE/demo/instruct.mnu" "$E2E_SOURCE/demo/readme.com" "$E2E_SOURCE"/demo/*.txt "$E2E_WORK/data/"
    start_x
    start_wm "$wm"
    start_program

    # The window fits the screen, title bar included.
    read -r x y w h < <(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    [ "$w" = 640 ] && [ "$h" = 480 ] || fail "$wm: a window of $w x $h for zoom 3 on 1024 x 768"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
        fail "$wm: the window at ($x, $y) is not wholly on the screen"

    expect_title "data, пусто: Ins добавляет подстанцию — $PROGRAM" "$wm, first start"
    keep_shot "$wm-first-start"

    # Ins on the help line: the prompt, a name, Enter.
    click_help Ins
    type_text 'Северная'
    key Return
    expect_register "1 Северная" "$wm, Ins clicked"
    expect_title "data — $PROGRAM" "$wm, a substation added"

    # CR on the empty row: the error box, closed by a click inside it; the
    # double click's second press does not fall on the screen beneath.
    click_cell 3 7
    click_help CR
    shot error_box
    expect_pixel error_box "$(cell_x 40)" "$(cell_y 11)" aa0000
    double_click "$(cell_x 40)" "$(cell_y 11)"
    shot error_closed
    expect_pixel error_closed "$(cell_x 40)" "$(cell_y 11)" 000000
    [ "$(pixel error_closed 250 $((5 * 16 * 480 / 400 + 4)))" = 000000 ] || fail "$wm: the bar left the empty row"

    # Del on the help line: the question names the substation in the title;
    # "Н" in the box's title keeps it, "Д" deletes it.
    click_cell 5 6
    click_help Del
    expect_title "data, удалить подстанцию № 1 «Северная»? — $PROGRAM" "$wm, the delete question"
    keep_shot "$wm-delete-question"
    click_cell 40 11
    expect_register "1 Северная" "$wm, Н clicked"
    click_help Del
    click_cell 38 11
    expect_register "0" "$wm, Д clicked"

    # The right button gives the prompt up; a new substation for the editor.
    click_help Ins
    type_text 'Южная'
    click_cell 40 12 3
    expect_register "0" "$wm, a right click on the prompt"
    click_help Ins
    type_text 'Южная'
    key Return
    expect_register "1 Южная" "$wm, the second Ins"

    # The editor: Ins on its help line opens the drawing menu, a click
    # outside it closes it; the pointer on the element strip names the
    # symbol; the right button leaves the strip; Esc on the help line leaves.
    double_click "$(cell_x 5)" "$(cell_y 6)"
    wait_for title_matches "Южная, столбец 1, строка 1, масштаб 2, цвет * — $PROGRAM" ||
        fail "$wm: the editor's title is \"$(title)\""
    keep_shot "$wm-editor"
    shot editor
    click_editor_help 13
    shot menu
    expect_changed editor menu "" "$wm: Ins on the editor's help line opened no menu"
    click 620 300
    shot menu_closed
    poll menu_closed same_picture editor menu_closed ||
        fail "$wm: a click outside the menu did not close it"
    key F1
    hover 61 22
    expect_title "Южная, элемент 3 из 22: разъединитель — $PROGRAM" "$wm: the strip under the pointer"
    keep_shot "$wm-strip-hover"
    click 320 300 3
    click_editor_help 66
    expect_title "data — $PROGRAM" "$wm, back from the editor"

    # Tab on the help line, a double click on the first instruction: the
    # DOS viewer cannot run here, so the program's own viewer shows it under
    # the instruction's title; End on its help line, the right button leaves.
    click_cell 20 25
    double_click "$(cell_x 50)" "$(cell_y 6)"
    expect_title "Вывод в ремонт трансформатора — $PROGRAM" "$wm, the instruction"
    keep_shot "$wm-viewer"
    shot viewer_top
    click_cell 48 25
    shot viewer_end
    expect_changed viewer_top viewer_end "" "$wm: End on the viewer's help line did not move the text"
    click_cell 40 12 3
    expect_title "data — $PROGRAM" "$wm, back from the instruction"
    # Esc on the instruction panel's help line, "CRпоказать_инструкцию
    # Tabподстанции    Escвыход" from column 15.
    click_cell 60 25
    expect_exit 0
    expect_register "1 Южная" "$wm, at the end"
    if grep -q "ALSA" "$E2E_WORK/err.txt"; then fail "$wm: the sound library wrote on standard error"; fi
    stop_x
    echo "$wm: every click did what its key does"
done
if [ "$tried" -eq 0 ]; then
    echo "skipped: none of the window managers is installed, so no click was tried"
    exit 77
fi

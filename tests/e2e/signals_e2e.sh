#!/usr/bin/env bash
# The real program in a real window, asked to quit on several screens: by
# closing the window, by SIGTERM and by SIGHUP. Each time it must end the way
# Esc ends it, with the register and the open scheme written, the work done
# before included. One X server, one program start per case. The unit test
# QuitEverywhere goes through every screen and popup in-process; this one
# shows that the window and the signals reach them.
source "$(dirname "$0")/lib.sh"
start_x

# The work before each screen: a substation "Nova" added; in the editor cases
# its scheme gets an element at the first grid point.
open_screen() {
    rm -rf "$E2E_WORK/data"
    start_program
    key Insert
    type_text Nova
    key Return
    case "$1" in
        main) ;;
        prompt) key Insert; type_text half ;;
        question) key Delete ;;
        editor|menu|card|second-point)
            key Return
            expect_editor
            key F1 Return
            case "$1" in
                menu) key Insert ;;
                card) key Return Return; type_text abc ;;
                second-point) key F2 Right Right ;;
            esac
            ;;
    esac
}

quit_by() {
    case "$1" in
        close) close_window ;;
        TERM | HUP) kill -"$1" "$E2E_PID" ;;
    esac
}

# The register holds exactly "Nova" with number 1; in the editor cases its
# scheme 1.emp holds the one element.
check_files() {
    local data="$E2E_WORK/data" what="$1 on $2"
    [ -f "$data/stations.x" ] || fail "$what: the register was not written"
    [ "$(od -An -tu2 -N2 "$data/stations.x" | tr -d ' ')" = 1 ] || fail "$what: the register lost the substation"
    [ "$(dd if="$data/stations.x" bs=1 skip=10 count=5 2>/dev/null | tr -d '\0')" = Nova ] ||
        fail "$what: the substation's name was lost"
    case "$2" in
        editor|menu|card|second-point)
            [ -f "$data/1.emp" ] || fail "$what: the scheme was not written"
            [ "$(od -An -tu2 -N2 "$data/1.emp" | tr -d ' ')" = 1 ] || fail "$what: the scheme lost its element"
            ;;
    esac
    if ls -A "$data" | grep -q '^\.substations-save-'; then fail "$what: a temporary file was left"; fi
    kept=$((kept + 1))
}

tried=0 kept=0
for how in close TERM HUP; do
    for screen in main prompt question editor menu card second-point; do
        if [ "$how" = HUP ] && [ "$screen" != main ] && [ "$screen" != card ]; then continue; fi
        echo "$how on $screen"
        open_screen "$screen"
        quit_by "$how"
        expect_exit 0
        check_files "$how" "$screen"
        tried=$((tried + 1))
    done
done
echo "signals end-to-end: $tried screens tried, the changes kept on $kept"

# The runs that every kind of share goes through, on the folder SHARE_DIR of
# the server as two mounts show it. Sourced after share_lib.sh.

# The folder as the server holds it at the start of each run: two
# substations, the first with a scheme of two elements.
SCHEME_1=$SHARE_WORK/scheme-1.emp
python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes([2,0, 3,0,1,10,10, 5,1,2,20,10, 0,0, 0,0, 0,0]))' "$SCHEME_1"
# The history folder stays from run to run: a mount holds a folder removed
# under it in its cache for a while (sshfs: 20 s) and makes it again only
# then. What a run finds left by the runs before is a change made outside.
fresh_share() {
    find "$SHARE_DIR" -mindepth 1 -maxdepth 1 ! -name history -exec rm -rf {} +
    make_register "$SHARE_DIR/stations.x" "1 Первая" "2 Вторая"
    cp "$SCHEME_1" "$SHARE_DIR/1.emp"
    cp "$SHARE_DIR/stations.x" "$SHARE_WORK/register-0"
}

# The main screen and the editor as a copy shows this folder: the pictures a
# box is told from.
make_references() {
    fresh_share
    mkdir -p "$SHARE_WORK/local"
    cp "$SHARE_DIR"/* "$SHARE_WORK/local/"
    start_copy a "$SHARE_WORK/local" pc-a || exit 1
    shot a "$SHARE_WORK/main.png"
    keys a Return
    shot a "$SHARE_WORK/editor.png"
    leave a
    rm "$SHARE_WORK/local/1.emp"
    start_copy a "$SHARE_WORK/local" pc-a || exit 1
    keys a Return
    shot a "$SHARE_WORK/editor-empty.png"
    leave a
    REFERENCE=$SHARE_WORK/main.png
    EDITORS=("$SHARE_WORK/editor.png" "$SHARE_WORK/editor-empty.png")
}

# Elements of a scheme file as "type,column,row" lines.
elements_of() {
    python3 - "$1" <<'PY'
import struct, sys
try:
    d = open(sys.argv[1], "rb").read()
except OSError:
    sys.exit(0)
if len(d) < 2:
    sys.exit(0)
n, = struct.unpack_from("<h", d, 0)
for k in range(max(0, n)):
    r = d[2 + 5 * k:7 + 5 * k]
    if len(r) == 5:
        print(f"{r[0]},{r[3]},{r[4]}")
PY
}

# kept_scheme WHAT: every element the server's 1.emp had is still there.
kept_scheme() {
    local missing
    missing=$(comm -23 <(elements_of "$SCHEME_1" | sort) <(elements_of "$SHARE_DIR/1.emp" | sort))
    [ -z "$missing" ] || { fail "$1: elements of 1.emp lost ($(wc -c <"$SHARE_DIR/1.emp") bytes now): $missing"; return 1; }
}

kept_register() {
    local lost
    lost=$(comm -23 <(register_names "$SHARE_WORK/register-0" | sort) <(register_names "$SHARE_DIR/stations.x" | sort))
    [ -z "$lost" ] || { fail "$1: substations lost from stations.x ($(wc -c <"$SHARE_DIR/stations.x") bytes, rows now: $(register_names "$SHARE_DIR/stations.x" | tr '\n' ';')): $lost"; return 1; }
}

# drop_runs LABEL FOLDER METHOD...: for each way of dropping the share
# (drop_METHOD, restore_METHOD, drop_wait_METHOD of the test): Enter while it
# is gone, and the start while it is gone.
drop_runs() {
    local label=$1 folder=$2 method placed
    shift 2
    for method in "$@"; do
        # Enter on a substation while the share is gone; the share comes back
        # while the editor (or its message) is open; an element is placed, Esc.
        fresh_share
        start_copy a "$folder" pc-a || continue
        drop_$method
        sleep "$(drop_wait_$method)"
        # The share stays away until the copy has had its answer.
        SETTLE=$(($(drop_wait_$method) + 1)) keys a Return
        restore_$method; ls "$folder" >/dev/null 2>&1
        sleep 1
        # The user closes what the copy says, and where the editor is open places
        # an element (the screen changes) and leaves it.
        placed=0
        close_boxes a "${EDITORS[@]}" "$REFERENCE"
        if same_centre "$SHARE_WORK/a-now.png" "${EDITORS[0]}" || same_centre "$SHARE_WORK/a-now.png" "${EDITORS[1]}"; then
            shot a "$SHARE_WORK/before.png"
            keys a F1 Return
            shot a "$SHARE_WORK/after.png"
            same_picture "$SHARE_WORK/before.png" "$SHARE_WORK/after.png" || placed=1
            keys a Escape
        fi
        leave a
        kept_scheme "$label, dropped by the $method, Enter" && kept_register "$label, dropped by the $method, Enter" &&
            figure "$label, share dropped by the $method while Enter opened a scheme: 1.emp and stations.x kept (status $EXIT_a, boxes $BOXES_a, element placed: $placed)"
        if [ "$placed" = 1 ] && cmp -s "$SCHEME_1" "$SHARE_DIR/1.emp" && [ "$EXIT_a" != 3 ]; then
            fail "$label, dropped by the $method, Enter: the element placed was not written, yet status $EXIT_a"
        fi

        # The program started while the share is gone: the register cannot be
        # read; the share comes back; a substation is added, Esc.
        fresh_share
        ON_START="drop_$method; sleep $(drop_wait_$method)" start_copy a "$folder" pc-a || { restore_$method; ls "$folder" >/dev/null 2>&1; continue; }
        sleep "$(drop_wait_$method)"
        restore_$method; ls "$folder" >/dev/null 2>&1
        sleep 1
        close_boxes a "$REFERENCE"
        keys a Insert
        type_into a 'Третья'
        keys a Return
        leave a
        if kept_register "$label, dropped by the $method at start"; then
            if ! register_names "$SHARE_DIR/stations.x" | grep -q 'Третья' && [ "$EXIT_a" != 3 ]; then
                fail "$label, dropped by the $method at start: the substation added was not written, yet status $EXIT_a"
            else
                figure "$label, share dropped by the $method at start: stations.x kept (status $EXIT_a, boxes closed $BOXES_a)"
            fi
        fi
    done
}

# two_pcs LABEL FOLDER-A FOLDER-B: two PCs, two mounts: pc-a opens the
# folder and scheme 1; pc-b then does the same. Each adds a substation and
# places an element at a point of its own; pc-a leaves first. Whatever either
# did is on the server, or its copy was told and ended with status 3.
two_pcs() {
    local label=$1 folder_a=$2 folder_b=$3 lock_owner b_boxes written who name exit elements leftover
    fresh_share
    start_copy a "$folder_a" pc-a || return 1
    keys a Insert
    type_into a 'Альфа'
    keys a Return Down Return
    start_copy b "$folder_b" pc-b || return 1
    lock_owner=$(cat "$SHARE_DIR"/.substations-lock-* 2>/dev/null | tr -c '[:print:]' ' ')
    close_boxes b "$REFERENCE"
    b_boxes=$BOXES_b
    keys b Insert
    type_into b 'Бета'
    keys b Return Down Return
    close_boxes b "${EDITORS[@]}"   # in the editor: its message, if any
    keys a F1 Return
    keys b Right Right Right F1 Return
    leave a
    leave b
    written=0
    for who in a b; do
        name=Альфа exit=$EXIT_a
        [ "$who" = b ] && name=Бета exit=$EXIT_b
        [ "$exit" = 0 ] && written=$((written + 1))
        if ! register_names "$SHARE_DIR/stations.x" | grep -q "$name" && [ "$exit" != 3 ]; then
            fail "$label, two PCs: the substation pc-$who added is gone from stations.x, and its copy ended with status $exit"
        fi
    done
    elements=$(elements_of "$SHARE_DIR/1.emp" | wc -l)
    [ "$elements" -ge $((2 + written)) ] ||
        fail "$label, two PCs: 1.emp has $elements elements, but $written copies that placed one ended with status 0"
    figure "$label, two PCs on two mounts: elements in 1.emp at the end: $elements, rows at the end: $(register_names "$SHARE_DIR/stations.x" | tr '\n' ';'), statuses $EXIT_a and $EXIT_b, boxes at pc-b's start: $b_boxes, the lock file pc-b found: $(echo "$lock_owner" | cut -c1-90)"
    if ! echo "$lock_owner" | grep -Eiq 'pc[-_]a'; then
        fail "$label, two PCs: the lock file on the server does not name pc-a (it holds: ${lock_owner:-nothing})"
    elif ! echo "$lock_owner" | grep -iq 'host=pc-a'; then
        fault host-name-spelling "$label, two PCs: the lock file names the PC pc-a otherwise: $(echo "$lock_owner" | grep -o 'host=[^ ]*' | head -n 1)"
    fi
    echo "$lock_owner" | grep -q 'user=[^ ]' ||
        fault user-name-missing "$label, two PCs: the lock file names no user (USER is ${USER:-not set}): $(echo "$lock_owner" | cut -c1-60)"
    leftover=$(cd "$SHARE_DIR" && ls -A | grep -v '^stations.x$\|^[0-9]*.emp$\|^history$')
    [ -z "$leftover" ] || fault "lock-files-left:$label" "$label, two PCs: left on the server: $(echo $leftover)"
}

# take_over LABEL FOLDER-A FOLDER-B: pc-a's copy adds a substation, opens
# scheme 1 and is killed. pc-b's copy is told who had the register and the
# scheme, takes both over with "д", places an element and adds a substation:
# all of it written, status 0, and pc-a's substation kept.
take_over() {
    local label=$1 folder_a=$2 folder_b=$3 lock_owner
    fresh_share
    start_copy a "$folder_a" pc-a || return 1
    keys a End Insert
    type_into a 'Альфа'
    keys a Return Home Return
    sleep 1
    kill -9 "$PID_a"
    wait_copy a 5
    start_copy b "$folder_b" pc-b || return 1
    keys b Escape
    type_into b 'д'
    keys b Home Return
    sleep 1
    keys b Escape
    type_into b 'д'
    keys b F1 Return
    lock_owner=$(cat "$SHARE_DIR"/.substations-lock-1.emp 2>/dev/null | tr -c '[:print:]' ' ')
    keys b Escape End Insert
    type_into b 'Бета'
    keys b Return
    leave b
    [ "$EXIT_b" = 0 ] || fail "$label, taking over: pc-b's copy ended with status $EXIT_b"
    register_names "$SHARE_DIR/stations.x" | grep -q 'Альфа' || fail "$label, taking over: pc-a's substation is gone"
    register_names "$SHARE_DIR/stations.x" | grep -q 'Бета' || fail "$label, taking over: pc-b's substation is not written"
    [ "$(element_count "$SHARE_DIR/1.emp")" = 3 ] ||
        fail "$label, taking over: 1.emp holds $(element_count "$SHARE_DIR/1.emp") elements, not the 3 pc-b left"
    echo "$lock_owner" | grep -Eiq 'pc[-_]b' || fail "$label, taking over: the scheme's lock file does not name pc-b (it holds: ${lock_owner:-nothing})"
    figure "$label, a killed PC's locks taken over with д: status $EXIT_b, rows $(register_names "$SHARE_DIR/stations.x" | tr '\n' ';'), elements in 1.emp $(element_count "$SHARE_DIR/1.emp")"
}

# new_points FILE: the element points of a scheme file that SCHEME_1 lacks,
# "column,row" a line.
new_points() {
    comm -13 <(elements_of "$SCHEME_1" | cut -d, -f2- | sort -u) <(elements_of "$1" | cut -d, -f2- | sort -u)
}

# scheme_held_by_a FOLDER-A FOLDER-B: pc-a edits scheme 1; pc-b takes the
# register from it and asks for the scheme, whose box naming pc-a it closes:
# the question whether to take the scheme is open.
scheme_held_by_a() {
    local folder_a=$1 folder_b=$2
    fresh_share
    start_copy a "$folder_a" pc-a || return 1
    keys a Return
    start_copy b "$folder_b" pc-b || return 1
    keys b Escape          # the box naming pc-a
    type_into b 'д'        # the register taken
    SETTLE=1 keys b Return
    still_screen b
    keys b Escape
}

# both_new_points FAILURE FIGURE: 1.emp holds a new point of pc-a's and one
# of pc-b's; FAILURE and FIGURE begin what is said of it.
both_new_points() {
    local points
    points=$(new_points "$SHARE_DIR/1.emp" | tr '\n' ' ')
    [ "$(wc -w <<<"$points")" = 2 ] ||
        fail "$1: 1.emp has the new points '$points', not pc-a's and pc-b's (statuses $EXIT_a and $EXIT_b)"
    figure "$2: new points in 1.emp: $points, statuses $EXIT_a and $EXIT_b"
}

# take_over_after_save LABEL FOLDER-A FOLDER-B: pc-a edits scheme 1; pc-b
# takes the register and asks for the scheme; before pc-b answers, pc-a
# places an element and leaves the editor, which writes it; pc-b answers
# "д", places an element of its own and leaves. Both elements are in 1.emp:
# the take-over works on what pc-a wrote, not on what was read before.
take_over_after_save() {
    local label=$1 folder_a=$2 folder_b=$3
    scheme_held_by_a "$folder_a" "$folder_b" || return 1
    keys a F1 Return Escape
    sleep 1
    type_into b 'д'
    still_screen b
    keys b Right Right Right F1 Return Escape
    leave b
    leave a
    both_new_points "$label, a take-over after the holder saved" "$label, a take-over answered after the holder wrote the scheme"
}

# one_host_name LABEL FOLDER-A FOLDER-B: two PCs of one host name (cloned
# from one disk image; or Wine beside Linux when WINE_COPIES names one of
# them), each with process ids of its own: pc-a has the register and scheme
# 1; the other copy is asked about both, never takes them unasked, answers
# "н" and works view-only. pc-a's work is all on the server; the other's
# is not, and it ends with status 3. MACHINE_A and MACHINE_B are the two
# machine identities (empty: the system's own), PIDNS_A and PIDNS_B whether
# each has process ids of its own (1 by default).
one_host_name() {
    local label=$1 folder_a=$2 folder_b=$3 lock_before lock_after
    fresh_share
    COPY_ENV="SUBSTATIONS_MACHINE_ID=${MACHINE_A-pc-a-machine-0001}" PIDNS=${PIDNS_A:-1} start_copy a "$folder_a" pc-a || return 1
    keys a Return
    lock_before=$(cat "$SHARE_DIR/.substations-lock-stations.x" 2>/dev/null)
    COPY_ENV="SUBSTATIONS_MACHINE_ID=${MACHINE_B-pc-a-machine-0002}" PIDNS=${PIDNS_B:-1} start_copy b "$folder_b" pc-a || return 1
    lock_after=$(cat "$SHARE_DIR/.substations-lock-stations.x" 2>/dev/null)
    close_boxes b "$REFERENCE"   # the box naming pc-a, and the question: "н" is Esc
    keys b End Insert
    type_into b 'Бета'
    keys b Return
    keys a F1 Return Escape End Insert
    type_into a 'Альфа'
    keys a Return
    leave b
    leave a
    [ "$lock_after" = "$lock_before" ] ||
        fail "$label, one host name: the second PC took the register's lock unasked: $(echo "$lock_after" | tr '\n' ' ')"
    register_names "$SHARE_DIR/stations.x" | grep -q 'Альфа' || fail "$label, one host name: pc-a's substation is gone (statuses $EXIT_a, $EXIT_b)"
    [ "$(new_points "$SHARE_DIR/1.emp" | wc -l)" = 1 ] || fail "$label, one host name: pc-a's element is not in 1.emp"
    register_names "$SHARE_DIR/stations.x" | grep -q 'Бета' && fail "$label, one host name: the view-only copy wrote the register"
    [ "$EXIT_a" = 0 ] || fail "$label, one host name: pc-a ended with status $EXIT_a"
    [ "$EXIT_b" = 3 ] || fail "$label, one host name: the view-only copy ended with status $EXIT_b, not 3"
    figure "$label, two PCs of one host name: the second was asked and kept out (boxes $BOXES_b), statuses $EXIT_a and $EXIT_b"
}

# stalled_save LABEL FOLDER-A FOLDER-B: pc-a's save of scheme 1 stalls (its
# link to the server goes silent as soon as its temporary file appears)
# while pc-b takes the scheme over, places an element and writes it; then
# pc-a's link comes back. pc-b's element stays in 1.emp, and pc-a, whose
# save did not land, ends with status 3. FOLDER-A must be a mount whose link
# outlives a few seconds of silence.
stalled_save() {
    local label=$1 folder_a=$2 folder_b=$3 port watcher points
    fresh_share
    start_copy a "$folder_a" pc-a || return 1
    keys a Return F1 Return
    start_copy b "$folder_b" pc-b || return 1
    keys b Escape
    type_into b 'д'
    SETTLE=1 keys b Return
    still_screen b
    keys b Escape          # the question for scheme 1 stays open
    port=$(mount_port "$folder_a") || { fail "$label, stalled save: pc-a's link was not found"; return 1; }
    (
        inotifywait -q -m -e create --format '%f' "$SHARE_DIR" 2>/dev/null | while read -r f; do
            case $f in .substations-save-pc-a*)
                drop_port "$port"
                echo "$(date +%s.%N) dropped" >"$SHARE_WORK/stall"
                break ;;
            esac
        done
    ) &
    watcher=$!
    started "$watcher"
    sleep 0.5
    keys a Escape
    for _ in $(seq 50); do [ -f "$SHARE_WORK/stall" ] && break; sleep 0.1; done
    [ -f "$SHARE_WORK/stall" ] || fail "$label, stalled save: pc-a's save never began"
    SETTLE=0.2 type_into b 'д'
    SETTLE=0.2 keys b Right Right Right F1 Return Escape
    sleep 0.5
    undrop_port
    rm -f "$SHARE_WORK/stall"
    kill_tree "$watcher" 2>/dev/null
    sleep 2
    close_boxes a "$REFERENCE"
    leave a
    leave b
    points=$(new_points "$SHARE_DIR/1.emp" | tr '\n' ' ')
    grep -q '4,1' <<<"$points" || fail "$label, stalled save: pc-b's element is gone from 1.emp (new points: $points; statuses $EXIT_a and $EXIT_b)"
    [ "$EXIT_a" = 3 ] || fail "$label, stalled save: pc-a's save did not land, yet it ended with status $EXIT_a"
    figure "$label, a save stalled while another PC took the scheme and wrote it: new points in 1.emp: $points, kept beside: $(cd "$SHARE_DIR" && ls 1.c* 2>/dev/null | tr '\n' ' '), statuses $EXIT_a and $EXIT_b"
}

# share_down_ins_del LABEL FOLDER: Ins, then Del, while the share does not
# answer (the firewall swallows its port): once it answers again, no number
# was skipped, and no row went while its scheme stayed under its own name.
share_down_ins_del() {
    local label=$1 folder=$2 wait ids
    wait=$(drop_wait_firewall)
    fresh_share
    start_copy a "$folder" pc-a || return 1
    drop_firewall
    SETTLE=$((wait + 4)) keys a End Insert
    type_into a 'Третья'
    SETTLE=$((wait + 6)) keys a Return
    restore_firewall; ls "$folder" >/dev/null 2>&1
    sleep 1
    close_boxes a "$REFERENCE"
    keys a End Insert
    type_into a 'Четвёртая'
    keys a Return
    drop_firewall
    SETTLE=$((wait + 6)) keys a Home Delete
    SETTLE=$((wait + 6)) type_into a 'д'
    restore_firewall; ls "$folder" >/dev/null 2>&1
    sleep 1
    close_boxes a "$REFERENCE"
    leave a
    ids=$(register_names "$SHARE_DIR/stations.x" | cut -d' ' -f1 | sort -n | tr '\n' ' ')
    case " $ids" in
        " 1 2 3 "* | " 1 2 ") ;;
        *) fail "$label, Ins while the share is down: numbers $ids (status $EXIT_a)" ;;
    esac
    if register_names "$SHARE_DIR/stations.x" | grep -q '^1 '; then
        [ -f "$SHARE_DIR/1.emp" ] || fail "$label, Del while the share is down: row 1 stays, its scheme is gone"
    else
        [ -f "$SHARE_DIR/1.emp" ] && fail "$label, Del while the share is down: row 1 is gone, its scheme stays as 1.emp"
    fi
    figure "$label, Ins and Del while the share was down: numbers at the end $ids, 1.emp $([ -f "$SHARE_DIR/1.emp" ] && echo kept || echo 'set aside'), status $EXIT_a"
}

# drop_during_save LABEL FOLDER: the share drops out (the firewall) as the
# editor writes scheme 1, and answers again before a normal exit: no lock
# file is left on the server, so the next PC is not told that this one still
# has the scheme.
drop_during_save() {
    local label=$1 folder=$2 wait left
    wait=$(drop_wait_firewall)
    fresh_share
    start_copy a "$folder" pc-a || return 1
    keys a Return F1 Return
    drop_firewall
    SETTLE=$((wait + 6)) keys a Escape
    restore_firewall; ls "$folder" >/dev/null 2>&1
    sleep 1
    close_boxes a "$REFERENCE"
    leave a
    left=$(cd "$SHARE_DIR" && ls -A | grep '^\.substations-lock-' | tr '\n' ' ')
    [ -z "$left" ] || fail "$label, a drop during a save: lock files left after a normal exit: $left (status $EXIT_a)"
    kept_scheme "$label, a drop during a save"
    figure "$label, the share dropped during a save: left on the server after the exit: ${left:-no lock file}, status $EXIT_a"
}

# taken_register_title LABEL FOLDER-A FOLDER-B: pc-b takes the register
# over while pc-a's copy runs; pc-a's next change finds it out, and from
# then on its title says that it only shows the register.
taken_register_title() {
    local label=$1 folder_a=$2 folder_b=$3 title
    fresh_share
    start_copy a "$folder_a" pc-a || return 1
    start_copy b "$folder_b" pc-b || return 1
    keys b Escape
    type_into b 'д'
    keys a F5 End
    type_into a 'x'
    keys a Return Escape
    title=$(title_of a)
    leave a
    leave b
    grep -q 'только просмотр' <<<"$title" || fail "$label, a taken register: pc-a's title says '$title'"
    figure "$label, the title of a copy whose register was taken: '$title'"
}

# full_disk LABEL MOUNTED-SHARE: the server's disk is full (a small file
# system under the share, filled up): nothing at the start says that
# another copy has the register, since none has; a new substation is not
# written, and says so; once there is room again, the next one is, with the
# first, and the exit's status is 0.
full_disk() {
    local label=$1 mounted=$2 disk=$SHARE_DIR/full told
    mkdir -p "$disk"
    mount -t tmpfs -o size=256k tmpfs "$disk" || { echo "skipped: $label, full disk: no tmpfs can be mounted"; return 0; }
    make_register "$disk/stations.x" "1 Первая"
    head -c 1000000 /dev/zero >"$disk/filler" 2>/dev/null
    start_copy a "$mounted/full" pc-a || { umount -l "$disk"; return 1; }
    still_screen a
    told=0
    box_showing a && told=1
    close_boxes a "$REFERENCE"
    keys a End Insert
    type_into a 'Вторая'
    SETTLE=1 keys a Return
    close_boxes a "$REFERENCE"
    rm -f "$disk/filler"
    keys a End Insert
    type_into a 'Третья'
    keys a Return
    leave a
    [ "$told" = 0 ] || fail "$label, full disk: a box at the start, as if another copy had the register"
    register_names "$disk/stations.x" | grep -q 'Третья' || fail "$label, full disk: nothing written once there was room again (status $EXIT_a)"
    [ "$EXIT_a" = 0 ] || fail "$label, full disk: status $EXIT_a once there was room again"
    figure "$label, a full disk on the server: a box at the start: $told, rows written once there was room: $(register_names "$disk/stations.x" | tr '\n' ';'), status $EXIT_a"
    umount -l "$disk"
}

# two_spellings LABEL FOLDER: the server's folder holds scheme 1 twice, as
# 1.emp and 1.EMP (copied in from two places, on a server that tells case
# apart): the copy opens it, says so, and writes neither; the exit's status
# is 3 for the element placed in vain.
two_spellings() {
    local label=$1 folder=$2 upper
    fresh_share
    upper=$SHARE_WORK/scheme-upper.emp
    python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes([3,0, 3,0,1,30,30, 5,1,2,31,30, 6,0,3,32,30, 0,0, 0,0, 0,0]))' "$upper"
    cp "$upper" "$SHARE_DIR/1.EMP"
    start_copy a "$folder" pc-a || return 1
    SETTLE=1 keys a Return
    close_boxes a "${EDITORS[@]}"
    keys a F1 Return Escape
    close_boxes a "$REFERENCE"
    leave a
    cmp -s "$SCHEME_1" "$SHARE_DIR/1.emp" || fail "$label, two spellings: 1.emp changed ($(wc -c <"$SHARE_DIR/1.emp" 2>/dev/null || echo missing) bytes)"
    cmp -s "$upper" "$SHARE_DIR/1.EMP" || fail "$label, two spellings: 1.EMP changed ($(wc -c <"$SHARE_DIR/1.EMP" 2>/dev/null || echo missing) bytes)"
    [ "$EXIT_a" = 3 ] || fail "$label, two spellings: status $EXIT_a after an element placed in vain"
    figure "$label, 1.emp and 1.EMP on the server: 1.emp $(cmp -s "$SCHEME_1" "$SHARE_DIR/1.emp" && echo kept || echo changed), 1.EMP $(cmp -s "$upper" "$SHARE_DIR/1.EMP" && echo kept || echo changed), status $EXIT_a"
}

# no_new_file LABEL FOLDER-A FOLDER-B SERVER-FOLDER: a folder whose files
# may be changed but where no file may be made (a server that lets its
# users change files, not create or delete them): no lock file can be made.
# Both PCs are told so and asked; both say "д" and add a substation. What
# is left is the check under the locks: one copy's row is written, the
# other's is not written over it, and that copy ends with status 3. No copy
# that ended with status 0 lost its row.
no_new_file() {
    local label=$1 folder_a=$2 folder_b=$3 dir=$4 asked=0 title_a name exit who
    find "$dir" -mindepth 1 -delete
    make_register "$dir/stations.x" "1 Первая" "2 Вторая"
    chmod 0666 "$dir/stations.x"
    chmod 0755 "$dir"
    start_copy a "$folder_a" pc-a || return 1
    still_screen a
    box_showing a && asked=$((asked + 1))
    type_into a 'д'
    title_a=$(title_of a)
    start_copy b "$folder_b" pc-b || return 1
    still_screen b
    box_showing b && asked=$((asked + 1))
    type_into b 'д'
    keys a End Insert
    type_into a 'Альфа'
    keys a Return
    keys b End Insert
    type_into b 'Бета'
    SETTLE=1 keys b Return
    close_boxes b "$REFERENCE"
    leave a
    leave b
    [ "$asked" = 2 ] || fail "$label, no new file: $asked of the two copies asked whether to work without a lock"
    grep -q 'без блокировки' <<<"$title_a" || fail "$label, no new file: pc-a's title says '$title_a'"
    for who in a b; do
        name=Альфа exit=$EXIT_a
        [ "$who" = b ] && name=Бета exit=$EXIT_b
        if ! register_names "$dir/stations.x" | grep -q "$name" && [ "$exit" != 3 ]; then
            fail "$label, no new file: pc-$who's substation is gone from stations.x, and its copy ended with status $exit"
        fi
    done
    figure "$label, a folder that takes no new file: asked $asked times, rows at the end: $(register_names "$dir/stations.x" | tr '\n' ';'), statuses $EXIT_a and $EXIT_b, pc-a's title: $title_a"
}

# history_of FOLDER FILE [SKIP]: the history of FILE (1.emp) as the server
# holds it, judged whole: each landed change's version file holds the scheme
# the change replaced (its size and check sum as recorded), each change starts
# from the state the one before left, and the newest is the file itself.
# Prints the hosts of the changes after the first SKIP in order (those made
# outside the program left out), or what is wrong (status 1). With SKIP
# "count", only the number of landed changes (0 with no record file).
history_of() {
    python3 - "$1" "$2" "${3:-0}" <<'PY'
import os, struct, sys
folder, name, skip = sys.argv[1], sys.argv[2], sys.argv[3]
M = (1 << 64) - 1
def content(data):
    # The scheme's tables, the text fields' leftovers after their zero
    # cleared, as the program compares schemes.
    out, at, sections = bytearray(), 0, []
    for size, cap in ((5, 1000), (6, 2000), (25, 500), (422, 150)):
        n, = struct.unpack_from("<h", data, at)
        if n < 0 or n > cap: return bytes(data)
        sections.append((at, n, size)); at += 2 + n * size
    out = bytearray(data[:at])
    for (start, n, size), first, fields in ((sections[2], 4, 1), (sections[3], 2, 20)):
        for k in range(n):
            for f in range(fields):
                p = start + 2 + k * size + first + 21 * f
                z = out[p:p + 21].find(0)
                if z >= 0: out[p + z:p + 21] = bytes(21 - z)
    return bytes(out)
def digest(c):
    h = 14695981039346656037 ^ len(c)
    i = 0
    while i + 8 <= len(c):
        h = ((h ^ int.from_bytes(c[i:i + 8], "little")) * 1099511628211) & M
        h ^= h >> 29
        i += 8
    for b in c[i:]: h = ((h ^ b) * 1099511628211) & M
    return h
def state(size, check):
    return None if size == "-" else (int(size), int(check, 16))
records, outcome = {}, {}
try:
    text = open(os.path.join(folder, "history", name.split(".")[0] + ".txt"), "rb").read().decode("cp866")
except OSError as e:
    if skip == "count": print(0); sys.exit(0)
    print(f"no record file: {e}"); sys.exit(1)
order = []
for line in text.split("\r\n"):
    f = line.split("\t")
    if line.startswith("#") or not line: continue
    if len(f) == 14: records[f[0]] = f; order.append(f[0])
    elif len(f) >= 2: outcome[f[0]] = f[1]
landed = [records[n] for n in order if outcome.get(n) == "записано"]
if skip == "count": print(len(landed)); sys.exit(0)
hosts, before = [], None
for r in landed:
    if before is not None and state(r[9], r[10]) != before:
        print(f"change {r[0]} does not start from the state change before it left"); sys.exit(1)
    if r[8] != "-":
        v = open(os.path.join(folder, "history", r[8]), "rb").read()
        if state(r[9], r[10]) != (len(v), digest(content(v))):
            print(f"the version {r[8]} of change {r[0]} is not what it replaced"); sys.exit(1)
    before = state(r[11], r[12])
    hosts.append(r[5])
data = open(os.path.join(folder, name), "rb").read()
if before != (len(data), digest(content(data))):
    print(f"the newest change's state is not {name} as the server holds it"); sys.exit(1)
print(" ".join(h for h in hosts[int(skip):] if h != "-"))
PY
}

# history_two_pcs LABEL FOLDER-A FOLDER-B [METHOD]: pc-a places an element in
# scheme 1 and leaves, then pc-b on its own mount does the same: the history
# on the server holds both changes, pc-a's then pc-b's, whole. With METHOD,
# the share drops out (drop_METHOD) while pc-b's editor is open and comes
# back only after pc-b has left, and pc-a starts once more: the history still
# tells exactly what 1.emp holds.
history_two_pcs() {
    local label=$1 folder_a=$2 folder_b=$3 method=${4:-} hosts earlier
    fresh_share
    earlier=$(history_of "$SHARE_DIR" 1.emp count)
    start_copy a "$folder_a" pc-a || return 1
    keys a Return F1 Return
    leave a
    start_copy b "$folder_b" pc-b || return 1
    keys b Return Right Right F1 Return
    if [ -n "$method" ]; then
        drop_$method
        sleep "$(drop_wait_$method)"
    fi
    leave b
    if [ -n "$method" ]; then
        restore_$method; ls "$folder_a" >/dev/null 2>&1
        sleep 1
        start_copy a "$folder_a" pc-a || return 1
        close_boxes a "$REFERENCE"
        leave a
        label="$label, the share dropped by the $method in pc-b's save"
    fi
    if ! hosts=$(history_of "$SHARE_DIR" 1.emp "$earlier"); then
        fail "$label, history: $hosts"
        return
    fi
    # Where the share dropped, pc-b's change landed or did not: the history
    # says which, and agrees with 1.emp either way.
    case "$hosts" in
        "pc-a pc-b") ;;
        "pc-a") [ -n "$method" ] || fail "$label, history: only pc-a's change is on record" ;;
        *) fail "$label, history: the changes on record are by '$hosts', not by pc-a and then pc-b" ;;
    esac
    figure "$label, history of two PCs: changes on record by $hosts, each version whole, the newest is 1.emp"
}

# wait_title NAME SECONDS PATTERN [NOT]: waits until copy NAME's title
# matches PATTERN (with NOT: no longer matches it); the seconds it took in
# WAITED, or 1 (and WAITED the limit) when it never did.
wait_title() {
    local name=$1 limit=$2 pattern=$3 not=${4:-} t0 now title
    t0=$(date +%s.%N)
    for _ in $(seq $((limit * 20))); do
        title=$(title_of "$name")
        if { [ -z "$not" ] && grep -q "$pattern" <<<"$title"; } ||
            { [ -n "$not" ] && ! grep -q "$pattern" <<<"$title"; }; then
            now=$(date +%s.%N)
            WAITED=$(python3 -c "print(f'{$now - $t0:.2f}')")
            return 0
        fi
        sleep 0.05
    done
    WAITED=$limit
    return 1
}

# landed FILE STAMP: waits (at most ten seconds) until the server's FILE no
# longer has STAMP (stat's inode, size and time): another PC's save landed.
landed() {
    for _ in $(seq 200); do
        [ "$(stat -c '%i %s %Y' "$1" 2>/dev/null)" != "$2" ] && return 0
        sleep 0.05
    done
    return 1
}

# save_shown LABEL WHAT FILE KEY: pc-a's KEY saves FILE; pc-b's title says
# that it was brought up to date within two seconds of the save's reaching
# the server.
save_shown() {
    local label=$1 what=$2 file=$SHARE_DIR/$3 stamp
    stamp=$(stat -c '%i %s %Y' "$file")
    SETTLE=0 keys a "$4"
    landed "$file" "$stamp" || fail "$label, $what: pc-a's save never reached the server"
    if wait_title b 10 'обновлено'; then
        figure "$label, $what: pc-a's save shown on pc-b after $WAITED s"
        python3 -c "import sys; sys.exit(0 if $WAITED <= 2.0 else 1)" ||
            fail "$label, $what: pc-a's save took $WAITED s to show on pc-b"
    else
        fail "$label, $what: pc-b's title never said it was brought up to date: '$(title_of b)'"
    fi
}

# follow_saves LABEL FOLDER-A FOLDER-B METHOD: pc-a holds the register; pc-b
# shows it only, its bar on the second substation. pc-a adds a substation
# at the top: pc-b's title says it was brought up to date within two
# seconds of the save reaching the server, and its bar is still on the same substation (Enter opens its
# scheme). The share drops out (drop_METHOD): pc-b keeps its rows on the
# screen and its title says so, until the share is back. pc-a leaves:
# pc-b offers to take the register, takes it with "д" and adds a
# substation of its own; both rows are on the server.
follow_saves() {
    local label=$1 folder_a=$2 folder_b=$3 method=$4 title names
    fresh_share
    start_copy a "$folder_a" pc-a || return 1
    start_copy b "$folder_b" pc-b || return 1
    close_boxes b "$REFERENCE"   # who has the register; no to taking it
    keys b Down
    keys a Insert
    type_into a 'Альфа'
    save_shown "$label" following stations.x Return
    keys b Return
    title=$(title_of b)
    grep -q '^Вторая' <<<"$title" || fail "$label, following: pc-b's bar left its substation, Enter opened '$title'"
    keys b Escape
    close_boxes b "$REFERENCE"
    shot b "$SHARE_WORK/b-before-drop.png"
    drop_$method
    if wait_title b $(( $(drop_wait_$method) + 15 )) 'нет связи'; then
        figure "$label, following: a drop ($method) told in pc-b's title after $WAITED s: '$(title_of b)'"
        shot b "$SHARE_WORK/b-dropped.png"
        same_picture "$SHARE_WORK/b-before-drop.png" "$SHARE_WORK/b-dropped.png" ||
            fail "$label, following: pc-b's screen changed while the share was down"
    else
        fail "$label, following: pc-b's title did not tell the drop ($method): '$(title_of b)'"
    fi
    restore_$method
    wait_title b 30 'нет связи' not || fail "$label, following: pc-b's title still tells a drop after the share came back: '$(title_of b)'"
    leave a
    for _ in $(seq 100); do
        box_showing b && break
        sleep 0.1
    done
    box_showing b || fail "$label, following: pc-a let the register go, and pc-b offered nothing"
    type_into b 'д'
    keys b Insert
    type_into b 'Бета'
    keys b Return
    leave b
    names=$(register_names "$SHARE_DIR/stations.x" | tr '\n' ';')
    [ "$EXIT_b" = 0 ] || fail "$label, following: pc-b, having taken the register, ended with status $EXIT_b"
    grep -q 'Альфа' <<<"$names" && grep -q 'Бета' <<<"$names" ||
        fail "$label, following: the register on the server holds $names"
    figure "$label, following: the register at the end: $names, statuses $EXIT_a and $EXIT_b"
}

# follow_scheme LABEL FOLDER-A FOLDER-B: pc-a edits scheme 1; pc-b takes the
# register, opens scheme 1 and answers "н": it shows the scheme only, its
# cursor moved. pc-a places an element and leaves the editor, which writes
# the scheme and lets it go: pc-b shows the new version within two seconds
# of its reaching the server, with its cursor where it was, offers the
# scheme, takes it with "д", places an element of its own and leaves. Both
# new elements are in 1.emp.
follow_scheme() {
    local label=$1 folder_a=$2 folder_b=$3 title
    scheme_held_by_a "$folder_a" "$folder_b" || return 1
    type_into b 'н'        # not taken: only shown
    still_screen b
    keys b Escape          # the box that says it is only shown
    keys b Right Right Right
    title=$(title_of b)
    keys a F1 Return
    save_shown "$label" "following a scheme" 1.emp Escape
    grep -o 'столбец [0-9]*, строка [0-9]*' <<<"$title" | grep -qF "$(title_of b | grep -o 'столбец [0-9]*, строка [0-9]*')" ||
        fail "$label, following a scheme: pc-b's cursor moved: '$title', then '$(title_of b)'"
    for _ in $(seq 50); do
        box_showing b && break
        sleep 0.1
    done
    type_into b 'д'
    still_screen b
    keys b Down F1 Return Escape
    leave b
    leave a
    both_new_points "$label, following a scheme" "$label, following a scheme and taking it when let go"
}

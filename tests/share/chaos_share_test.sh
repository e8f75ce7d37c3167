#!/usr/bin/env bash
# Chaos on a shared folder: four copies of the program on two sshfs mounts of
# one share (two PCs, two copies on each), driven by random keys for
# SUBSTATIONS_CHAOS_SECONDS (90) seconds, while the share drops out at random
# (the server stopped, or a firewall rule on its port) and copies are killed
# with SIGKILL and started again. The question whether to take over another
# copy's register or scheme is answered at random, "д" included, while that
# copy still runs. Every version of every data file that the server held is
# kept, and every copy says what it saved (SUBSTATIONS_SAVE_LOG); both are
# checked afterwards:
#  - each register is a whole 2,308-byte register and each scheme file a
#    whole scheme (never a part of one);
#  - nothing is ever written from a state that was not read whole: no version
#    of a file lacks a substation or an element point that the version before
#    it had (the keys add and place, they never delete or erase);
#  - no change is lost: every substation and every element point of every
#    version a copy said it saved is in the last register or scheme, and so
#    is every substation the server showed. A change a copy never said it
#    saved, in a session that ended with status 0, was never in its tables
#    (its keys went elsewhere): the copy saves its register at every exit;
#  - once every copy has left, nothing but data files (and conflict copies)
#    is left in the folder.
# The figures say how often each thing happened and what was checked.
# Usage: chaos_share_test.sh PROGRAM
source "$(dirname "$0")/share_lib.sh" "$1"

if [ ! -e /dev/fuse ]; then
    echo "skipped: /dev/fuse is missing, so no FUSE file system can be mounted here"
    exit 77
fi

SECONDS_TOTAL=${SUBSTATIONS_CHAOS_SECONDS:-90}
CHAOS=$SHARE_WORK/chaos
VERSIONS=$CHAOS/versions
mkdir -p "$VERSIONS"

start_sshd || exit 1
nft_prepare || exit 1
mount_sshfs "$SHARE_WORK/pc-a" || exit 1
mount_sshfs "$SHARE_WORK/pc-b" || exit 1
COPIES=(a1 a2 b1 b2)
for c in "${COPIES[@]}"; do start_x "$c" || exit 1; done

make_register "$SHARE_DIR/stations.x" "1 Первая" "2 Вторая" "3 Третья"
python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes([2,0, 3,0,1,10,10, 5,1,2,20,10, 0,0, 0,0, 0,0]))' "$SHARE_DIR/1.emp"

# Every version of a data file the server gets: a copy of it as soon as it is
# closed after writing or renamed into place.
cp "$SHARE_DIR/stations.x" "$VERSIONS/000000-stations.x"
cp "$SHARE_DIR/1.emp" "$VERSIONS/000000-1.emp"
# The watcher's id goes where the clean-up at the end finds it.
(
    inotifywait -q -m -e close_write -e moved_to -e create --format '%f' "$SHARE_DIR" 2>/dev/null &
    started "$!"
    wait
) | {
    n=0
    while read -r f; do
        case $f in stations.x | [0-9]*.emp) ;; *) continue ;; esac
        n=$((n + 1))
        cp "$SHARE_DIR/$f" "$(printf '%s/%06d-%s' "$VERSIONS" "$n" "$f")" 2>/dev/null &&
            echo "$(date +%s.%N) $(printf '%06d-%s' "$n" "$f")" >>"$CHAOS/versions.log"
    done
} &
WATCHER=$!
sleep 0.5

deadline=$(($(date +%s) + SECONDS_TOTAL))

# One user at one copy: sessions of random keys; the copy is killed now and
# then, and started again.
worker() {
    local c=$1 pc=pc-${1:0:1} log=$CHAOS/$1.log session=0 n=0 r k main_title
    note() { echo "$1" >>"$log"; echo "$(date +%s.%N) $c $1" >>"$CHAOS/events.log"; }
    local pid=PID_$c
    export SETTLE=0.3
    while [ "$(date +%s)" -lt "$deadline" ]; do
        session=$((session + 1))
        note "start session $session"
        # What the copy saves, in a file of the session's own.
        if ! COPY_ENV="SUBSTATIONS_SAVE_LOG=$CHAOS/saves-$c-$session SUBSTATIONS_MACHINE_ID=$pc-machine-0001" \
            start_copy "$c" "$SHARE_WORK/$pc" "$pc" 2>/dev/null; then
            kill -9 "${!pid}" 2>/dev/null
            note start-failed
            sleep 1
            continue
        fi
        main_title=$(title_of "$c")
        while [ "$(date +%s)" -lt "$deadline" ] && kill -0 "${!pid}" 2>/dev/null; do
            r=$((RANDOM % 100))
            if [ "$r" -lt 2 ]; then
                kill -9 "${!pid}"
                wait "${!pid}" 2>/dev/null
                note killed
                break
            elif [ "$r" -lt 20 ] && [ "$(title_of "$c")" != "$main_title" ]; then
                # Not on the main screen (the title names a substation in the
                # editor): the user leaves the editor first.
                note "Esc (editor)"
                keys "$c" Escape
            elif [ "$r" -lt 20 ] && box_showing "$c"; then
                # The user reads the message first, and answers a question
                # at random: "д" takes over another copy's register or scheme,
                # whether that copy still runs or not.
                case $((RANDOM % 10)) in
                    0 | 1 | 2 | 3) note "д (box)"; type_into "$c" 'д' ;;
                    4 | 5 | 6) note "н (box)"; type_into "$c" 'н' ;;
                    *) note "Esc (box)"; keys "$c" Escape ;;
                esac
            elif [ "$r" -lt 20 ]; then
                # A substation of a name no other copy uses.
                n=$((n + 1))
                keys "$c" Insert
                type_into "$c" "$c-$session-$n"
                keys "$c" Return
                note "added $c-$session-$n"
            elif [ "$r" -lt 40 ]; then
                k=$(printf 'Right %.0s' $(seq $((RANDOM % 6))))
                # shellcheck disable=SC2086
                note "Enter, element"
                keys "$c" Return $k F1 Return
                [ $((RANDOM % 2)) = 0 ] && note Esc && keys "$c" Escape
            elif [ "$r" -lt 55 ]; then
                note Esc
                keys "$c" Escape
            else
                k=(Down Up Home End Right Left Tab Return n)
                keys "$c" "${k[RANDOM % ${#k[@]}]}"
            fi
        done
        if kill -0 "${!pid}" 2>/dev/null; then
            leave "$c" >/dev/null 2>&1
            local e=EXIT_$c
            note "exit ${!e}"
        elif ! tail -n 1 "$log" 2>/dev/null | grep -q killed; then
            wait "${!pid}" 2>/dev/null
            note "exit $?"
        fi
    done
}

for c in "${COPIES[@]}"; do
    worker "$c" &
    WORKERS+=($!)
done

# The share drops out now and then: the server stops, or its port goes
# silent; it comes back after a few seconds.
drops_server=0 drops_firewall=0
while [ "$(date +%s)" -lt $((deadline - 8)) ]; do
    sleep $((4 + RANDOM % 8))
    if [ $((RANDOM % 2)) = 0 ]; then
        stop_sshd
        echo "$(date +%s.%N) share: server stopped" >>"$CHAOS/events.log"
        drops_server=$((drops_server + 1))
        sleep $((1 + RANDOM % 4))
        start_sshd
        echo "$(date +%s.%N) share: server back" >>"$CHAOS/events.log"
    else
        drop_port "$SSH_PORT"
        echo "$(date +%s.%N) share: port dropped" >>"$CHAOS/events.log"
        drops_firewall=$((drops_firewall + 1))
        sleep $((2 + RANDOM % 6))
        undrop_port
        echo "$(date +%s.%N) share: port back" >>"$CHAOS/events.log"
    fi
done
for w in "${WORKERS[@]}"; do wait "$w"; done

# Every copy has left or was killed. One clean session on each PC, as the
# next user's start, clears what the killed ones left behind.
for pc in a b; do
    COPY_ENV="SUBSTATIONS_SAVE_LOG=$CHAOS/saves-${pc}1-last SUBSTATIONS_MACHINE_ID=pc-$pc-machine-0001" \
        start_copy "${pc}1" "$SHARE_WORK/pc-$pc" "pc-$pc" && leave "${pc}1"
    e=EXIT_${pc}1
    echo "exit ${!e:-none}" >"$CHAOS/saves-${pc}1-last.status"
done
sleep 1
kill "$WATCHER" 2>/dev/null
# SUBSTATIONS_CHAOS_KEEP=FOLDER keeps the steps, versions and server files.
[ -n "${SUBSTATIONS_CHAOS_KEEP:-}" ] && mkdir -p "$SUBSTATIONS_CHAOS_KEEP" &&
    cp -r "$CHAOS" "$SHARE_DIR" "$SUBSTATIONS_CHAOS_KEEP/"
kill_started
kill_tree "$WATCHER" 2>/dev/null

# The checks, over the versions in the order the server got them.
known=0
grep -q '^chaos-lost-change\b' "$SHARE_KNOWN_FAULTS" 2>/dev/null && known=1
python3 - "$VERSIONS" "$CHAOS" "$SHARE_DIR" "$known" <<'PY' || status=1
import os, re, struct, sys
versions, chaos, share, known = sys.argv[1:5]

def register(d):
    if len(d) != 2308: return None
    n, = struct.unpack_from("<h", d, 0)
    if not 0 <= n <= 100: return None
    return {(struct.unpack_from("<h", d, 8 + 23 * k)[0], d[10 + 23 * k:31 + 23 * k].split(b"\0")[0].decode("cp866"))
            for k in range(n)}

def points(d):
    pos, pts = 0, None
    for size in (5, 6, 25, 422):
        if pos + 2 > len(d): return None
        n, = struct.unpack_from("<h", d, pos)
        if n < 0: return None
        if size == 5: pts = {(d[pos + 2 + 5 * k + 3], d[pos + 2 + 5 * k + 4]) for k in range(n)}
        pos += 2 + size * n
    return pts if pos == len(d) else None

faults = []
last = {}
counted = {"stations.x": 0, "emp": 0}
for name in sorted(os.listdir(versions)):
    f = name.split("-", 1)[1]
    d = open(os.path.join(versions, name), "rb").read()
    state = register(d) if f == "stations.x" else points(d)
    counted["stations.x" if f == "stations.x" else "emp"] += 1
    if state is None:
        faults.append(f"version {name}: not a whole {'register' if f == 'stations.x' else 'scheme'} ({len(d)} bytes)")
        continue
    if f in last and not last[f][1] <= state:
        lost = sorted(last[f][1] - state)[:5]
        faults.append(f"version {name} was written without {lost} that version {last[f][0]} had")
    last[f] = (name, state)

added, sessions = set(), {"exit 0": 0, "exit 3": 0, "other exit": 0, "killed": 0, "start-failed": 0}
answers = {"д (box)": 0, "н (box)": 0, "Esc (box)": 0}
for c in ("a1", "a2", "b1", "b2"):
    try: lines = open(os.path.join(chaos, c + ".log")).read().split("\n")
    except OSError: continue
    for line in lines:
        if line.startswith("added "): added.add(line[6:])
        elif line in sessions: sessions[line] += 1
        elif line in answers: answers[line] += 1
        elif line.startswith("exit "): sessions["other exit"] += 1
final = register(open(os.path.join(share, "stations.x"), "rb").read()) or set()
final_names = {n for _, n in final}
shown = set()
for name in sorted(os.listdir(versions)):
    if name.endswith("stations.x"):
        r = register(open(os.path.join(versions, name), "rb").read()) or set()
        shown |= {n for _, n in r} & added
lost = sorted(shown - final_names)
if lost: faults.append(f"substations the server had shown are gone from the last register: {lost[:5]}")

# How each session ended, by the name of its file of saves.
ended = {}
for c in ("a1", "a2", "b1", "b2"):
    try: lines = open(os.path.join(chaos, c + ".log")).read().split("\n")
    except OSError: continue
    session = None
    for line in lines:
        if line.startswith("start session "): session = line.split()[2]
        elif session and (line.startswith("exit ") or line == "killed"): ended[f"saves-{c}-{session}"] = line
for pc in ("a", "b"):
    try: ended[f"saves-{pc}1-last"] = open(os.path.join(chaos, f"saves-{pc}1-last.status")).read().strip()
    except OSError: pass

def kept_points(file):
    number = file.split(".")[0]
    kept = set()
    for f in os.listdir(share):
        if re.fullmatch(re.escape(number) + r"\.(emp|bak|b[0-9][0-9])", f, re.IGNORECASE):
            kept |= points(open(os.path.join(share, f), "rb").read()) or set()
    return kept

# What each copy said it saved, judged against the server's files: every
# row and every element point of every version saved is still there. A
# scheme that a new substation's number found without a row was kept aside
# as N.bak or N.bNN, where its points still count. And what a copy held
# when it let a file go, in a session that ended with status 0, is there
# too: nothing it had was lost without a word.
saved_rows, saved_points, reported, conflicts, held_judged = set(), {}, 0, 0, 0
saved_names = set()
for name in sorted(os.listdir(chaos)):
    if not name.startswith("saves-") or name.endswith(".status"): continue
    for line in open(os.path.join(chaos, name)).read().split("\n"):
        parts = line.split(" ")
        if len(parts) != 3: continue
        kind, file, rest = parts
        if kind == "conflict":
            conflicts += 1
            continue
        data = bytes.fromhex(rest)
        whole = register(data) if file == "stations.x" else points(data)
        if whole is None:
            faults.append(f"{name}: a {'register' if file == 'stations.x' else 'scheme'} it {kind} is not whole")
            continue
        if kind == "held":
            if ended.get(name) != "exit 0": continue
            held_judged += 1
            gone = sorted(whole - (final if file == "stations.x" else kept_points(file)))
            if gone:
                faults.append(f"{name} ended with status 0, holding in {file} what the server lacks: {gone[:5]}")
            continue
        reported += 1
        if file == "stations.x":
            saved_rows |= whole
            saved_names |= {n for _, n in whole}
        else:
            saved_points.setdefault(file, set()).update(whole)
missing_rows = sorted(saved_rows - final)
if missing_rows:
    faults.append(f"rows that copies said they saved are gone from the last register: {missing_rows[:5]}")
for file, pts in sorted(saved_points.items()):
    missing = sorted(pts - kept_points(file))
    if missing:
        faults.append(f"element points that copies said they saved in {file} are gone: {missing[:5]}")
# Names typed in sessions that ended with status 0 and never saved: never in
# a copy's table (its keys went to a box), since every exit saves the
# register that a copy may write.
unsaved_typed = sorted(added - saved_names - shown)
left = sorted(f for f in os.listdir(share)
              if not re.fullmatch(r"stations\.x|[0-9]+\.(emp|bak|b[0-9][0-9])|(stations|[0-9]+)\.c[0-9][0-9]", f))
conflict_copies = sorted(f for f in os.listdir(share) if re.fullmatch(r"(stations|[0-9]+)\.c[0-9][0-9]", f))

broken = sum(" not a whole " in f for f in faults)
losing = sum(" was written without " in f for f in faults)
print(f"[ figure   ] chaos: {counted['stations.x']} versions of stations.x and {counted['emp']} of the scheme files "
      f"checked: not whole {broken}, written without a row or an element point of the version before {losing}")
print(f"[ figure   ] chaos: sessions ended: status 0 {sessions['exit 0']}, status 3 {sessions['exit 3']}, "
      f"other {sessions['other exit']}, killed with SIGKILL {sessions['killed']}, starts that failed on a dropped share {sessions['start-failed']}")
print(f"[ figure   ] chaos: substations added {len(added)}, written to the server {len(shown)}, "
      f"of those in the last register {len(shown & final_names)}; typed but never in a copy's table "
      f"(no save of it reported) {len(unsaved_typed)}")
print(f"[ figure   ] chaos: saves the copies reported {reported}, and files held at a status-0 end {held_judged}, "
      f"each judged against the server's files; "
      f"conflicts kept beside {conflicts} ({', '.join(conflict_copies) or 'none left'}); take-over questions "
      f"and boxes answered д {answers['д (box)']}, н {answers['н (box)']}, Esc {answers['Esc (box)']}")
print(f"[ figure   ] chaos: left in the folder after the last clean sessions: {', '.join(left) or 'nothing'}")
# A lost row or element point is a fault of the program known and not yet
# mended while known_faults lists chaos-lost-change: reported, not failed.
# A file that is not whole always fails.
lost_only = faults and all(" was written without " in f or " are gone" in f or " lacks: " in f for f in faults)
tag = "KNOWN FAULT (chaos-lost-change)" if known == "1" and lost_only else "FAIL"
for f in faults[:20]: print(f"{tag}: chaos: " + f, file=sys.stderr)
if tag != "FAIL":
    print(f"[ figure   ] KNOWN FAULT, reported and not failed (chaos-lost-change): {len(faults)} losses, the first: {faults[0]}")
if faults:
    # What happened around the first fault: the copies' steps and the share's
    # drops, beside the versions the server got.
    times = {}
    for line in open(os.path.join(chaos, "versions.log")):
        t, v = line.split()
        times[v] = float(t)
    first = re.search(r"version (\S+)", faults[0])
    bad = first.group(1) if first else sorted(times)[-1]
    events = [l.split(" ", 1) for l in open(os.path.join(chaos, "events.log"))]
    events += [[t, "server got " + v + "\n"] for v, t in ((v, str(t)) for v, t in times.items())]
    end = times.get(bad, 0)
    for t, what in sorted(events, key=lambda e: float(e[0])):
        if end - 20 <= float(t) <= end + 1:
            print(f"  {float(t) - end:+7.2f} s  {what}", end="", file=sys.stderr)
if any(f.startswith(".substations-") for f in left):
    print("FAIL: chaos: lock or temporary files left behind: " + ", ".join(left), file=sys.stderr)
    sys.exit(1)
sys.exit(1 if faults and tag == "FAIL" else 0)
PY
figure "chaos: $SECONDS_TOTAL s, four copies on two sshfs mounts; the share dropped $drops_server times by stopping the server and $drops_firewall times by a firewall rule"
[ "$status" = 0 ] && echo "chaos on a shared folder: ok"
exit "$status"

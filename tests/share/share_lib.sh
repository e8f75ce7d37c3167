# Helpers of the shared-folder tests: an ssh server and a Samba server of the
# test's own on 127.0.0.1, FUSE mounts of their folder (sshfs, smbnetfs) that
# stand for the PCs of a network, the share dropped by stopping the server or
# by a firewall rule on its port, and copies of the program, each in its own
# X server and, for another PC, its own host name (a UTS namespace).
# Usage: source share_lib.sh PROGRAM
set -uo pipefail

SHARE_PROGRAM=$(realpath "$1")
SHARE_WORK=$(mktemp -d /tmp/substations-share.XXXXXX)
SHARE_DIR=$SHARE_WORK/server/share   # the folder the servers export
LOCKED_DIR=$SHARE_WORK/server/locked # Samba's share that takes no new file
mkdir -p "$SHARE_DIR" "$LOCKED_DIR"
chmod 0755 "$SHARE_WORK" "$SHARE_WORK/server"
SHARE_MOUNTS=()   # mount points
SHARE_FUSE=()     # their FUSE daemons
SHARE_XVFB=()     # X servers
SHARE_COPIES=()   # copies of the program still running
SSHD_PID=""
SMBD_PID=""
NFT_TABLE="substations_share_$$"
NFT_MADE=0
status=0
export SDL_AUDIODRIVER=dummy SUBSTATIONS_ZOOM=1

share_cleanup() {
    local p m
    for p in "${SHARE_COPIES[@]}"; do kill -9 "$p" 2>/dev/null; done
    kill_started
    [ "$NFT_MADE" = 1 ] && nft delete table inet "$NFT_TABLE" 2>/dev/null
    umount -l "$SHARE_DIR/full" 2>/dev/null
    for m in "${SHARE_MOUNTS[@]}"; do fusermount3 -u "$m" 2>/dev/null || fusermount3 -u -z "$m" 2>/dev/null; done
    for p in "${SHARE_FUSE[@]}"; do kill -9 "$p" 2>/dev/null; done
    stop_sshd
    stop_smbd
    for p in "${SHARE_XVFB[@]}"; do kill "$p" 2>/dev/null; done
    for m in "${SHARE_MOUNTS[@]}"; do fusermount3 -u -z "$m" 2>/dev/null; done
    rm -rf "$SHARE_WORK"
}
trap share_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    status=1
}

figure() { echo "[ figure   ] $*"; }

# fault ID MESSAGE: a check that failed. One that known_faults (beside this
# file) lists is a fault of the program that is known and not yet mended: it
# is reported, in the figures too, and does not fail the run.
SHARE_KNOWN_FAULTS=$(dirname "${BASH_SOURCE[0]}")/known_faults
fault() {
    if grep -q "^$1\b" "$SHARE_KNOWN_FAULTS" 2>/dev/null; then
        echo "KNOWN FAULT ($1): $2" >&2
        figure "KNOWN FAULT, reported and not failed ($1): $2"
    else
        fail "$2"
    fi
}

# A TCP port of 127.0.0.1 that nothing listens on now.
free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# started PID: notes a process that kill_started ends, by its id and its
# start time, so that an id used again by another process is left alone.
started() {
    echo "$1 $(cut -d' ' -f22 "/proc/$1/stat" 2>/dev/null)" >>"$SHARE_WORK/started"
}
kill_started() {
    local pid start
    while read -r pid start; do
        [ "$(cut -d' ' -f22 "/proc/$pid/stat" 2>/dev/null)" = "$start" ] && kill -9 "$pid" 2>/dev/null
    done <"$SHARE_WORK/started" 2>/dev/null
}

# Kills a process and every process below it, each by its id.
kill_tree() {
    local pid=$1 child
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do kill_tree "$child"; done
    kill -9 "$pid" 2>/dev/null
}

# --- ssh server -------------------------------------------------------------

SSH_DIR=$SHARE_WORK/ssh
SSH_PORT=$(free_port)
mkdir -p "$SSH_DIR" && chmod 700 "$SSH_DIR"
ssh-keygen -q -t ed25519 -N '' -f "$SSH_DIR/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$SSH_DIR/client_key"
cp "$SSH_DIR/client_key.pub" "$SSH_DIR/authorized_keys"
cat >"$SSH_DIR/sshd_config" <<CONF
Port $SSH_PORT
ListenAddress 127.0.0.1
HostKey $SSH_DIR/host_key
AuthorizedKeysFile $SSH_DIR/authorized_keys
PidFile $SSH_DIR/sshd.pid
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
CONF

start_sshd() {
    mkdir -p /run/sshd
    /usr/sbin/sshd -D -f "$SSH_DIR/sshd_config" -E "$SSH_DIR/sshd.log" &
    SSHD_PID=$!
    # Stopped with SIGKILL on purpose: no job report for it.
    disown "$SSHD_PID"
    local i
    for i in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$SSH_PORT") 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the ssh server did not start: $(tail -n 3 "$SSH_DIR/sshd.log")"
    return 1
}

# Stops the server and every session it serves: the share is gone.
stop_sshd() {
    [ -n "$SSHD_PID" ] && kill_tree "$SSHD_PID"
    SSHD_PID=""
}

mounted() { grep -q " $1 fuse" /proc/mounts; }

# mount_sshfs POINT [ALIVE-COUNT [OPTIONS]]: the share through sshfs, as a PC
# mounts it: reconnecting after the link dropped, and noticing a dead link
# within seconds (ALIVE-COUNT seconds, 3 by default). OPTIONS go to -o as
# well: dir_cache=no for a PC that follows another one's saves, which
# sshfs's own cache would hide for twenty seconds.
mount_sshfs() {
    local point=$1 alive=${2:-3} more=${3:+,$3}
    mkdir -p "$point"
    sshfs -f "root@127.0.0.1:$SHARE_DIR" "$point" -p "$SSH_PORT" \
        -o IdentityFile="$SSH_DIR/client_key",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null \
        -o reconnect,ServerAliveInterval=1,ServerAliveCountMax="$alive",ConnectTimeout=3,LogLevel=ERROR"$more" \
        >>"$SSH_DIR/sshfs.log" 2>&1 &
    SHARE_FUSE+=($!)
    SHARE_MOUNTS+=("$point")
    local i
    for i in $(seq 100); do
        mounted "$point" && return 0
        sleep 0.05
    done
    fail "sshfs did not mount: $(tail -n 3 "$SSH_DIR/sshfs.log")"
    return 1
}

# --- Samba server -----------------------------------------------------------

SMB_DIR=$SHARE_WORK/smb
SMB_PORT=$(free_port)

# The server's own configuration, user and state, all in the test's folder:
# one share, "share", for the user root with a password of the test's own.
prepare_smbd() {
    mkdir -p "$SMB_DIR"/{private,lock,state,cache,pid,ncalrpc}
    cat >"$SMB_DIR/smb.conf" <<CONF
[global]
  smb ports = $SMB_PORT
  interfaces = 127.0.0.1
  bind interfaces only = yes
  private dir = $SMB_DIR/private
  lock directory = $SMB_DIR/lock
  state directory = $SMB_DIR/state
  cache directory = $SMB_DIR/cache
  pid directory = $SMB_DIR/pid
  ncalrpc dir = $SMB_DIR/ncalrpc
  log file = $SMB_DIR/log.%m
  server role = standalone server
  map to guest = never
  load printers = no
  disable spoolss = yes
  printing = bsd
  printcap name = /dev/null
  server min protocol = SMB2
[share]
  path = $SHARE_DIR
  read only = no
# A share whose users may change its files but neither make nor delete
# them: the server works there as an ordinary user, whom the folder's
# permissions stop.
[locked]
  path = $LOCKED_DIR
  read only = no
  force user = nobody
  force group = nogroup
CONF
    printf 'share-test\nshare-test\n' | smbpasswd -c "$SMB_DIR/smb.conf" -s -a root >/dev/null
}

start_smbd() {
    smbd --foreground --no-process-group --configfile="$SMB_DIR/smb.conf" --debug-stdout >>"$SMB_DIR/smbd.log" 2>&1 &
    SMBD_PID=$!
    disown "$SMBD_PID"
    local i
    for i in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$SMB_PORT") 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the Samba server did not start: $(tail -n 3 "$SMB_DIR/smbd.log")"
    return 1
}

# mount_smbnetfs POINT: the network as a PC sees it through smbnetfs, with a
# configuration of its own; the share is POINT/127.0.0.1:PORT/share. A
# request that gets no answer fails after a few seconds.
mount_smbnetfs() {
    local point=$1 home
    home=$SHARE_WORK/home-$(basename "$1")
    mkdir -p "$point" "$home/.smb"
    printf '[global]\n  client min protocol = SMB2\n' >"$home/.smb/smb.conf"
    cat >"$home/.smb/smbnetfs.conf" <<CONF
auth "127.0.0.1" "root" "share-test"
smb_query_browsers "false"
smb_timeout 3000
max_retry_count 1
reply_timeout 10
CONF
    chmod 600 "$home/.smb/smbnetfs.conf"
    HOME=$home smbnetfs "$point" -f -o config="$home/.smb/smbnetfs.conf" >>"$SMB_DIR/smbnetfs.log" 2>&1 &
    SHARE_FUSE+=($!)
    SHARE_MOUNTS+=("$point")
    local i
    for i in $(seq 100); do
        mounted "$point" && ls "$point/127.0.0.1:$SMB_PORT/share" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "smbnetfs did not mount the share: $(tail -n 3 "$SMB_DIR/smbnetfs.log")"
    return 1
}

# mount_port POINT: the local TCP port of the connection that the sshfs
# mount at POINT holds to the server, for a firewall rule that stops that
# PC's link alone.
mount_port() {
    local i sshfs ssh
    for i in "${!SHARE_MOUNTS[@]}"; do
        [ "${SHARE_MOUNTS[$i]}" = "$1" ] && sshfs=${SHARE_FUSE[$i]}
    done
    [ -n "${sshfs:-}" ] || return 1
    # The ssh that sshfs talks to: the other end of sshfs's socket pair.
    local peer
    peer=$(ss -xpH 2>/dev/null | grep "(\"sshfs\",pid=$sshfs," | awk '{print $8}' | head -n 1)
    [ -n "$peer" ] || return 1
    ssh=$(ss -xpH 2>/dev/null | awk -v inode="$peer" '$6 == inode' | grep -o '"ssh",pid=[0-9]*' | head -n 1 | sed 's/.*=//')
    [ -n "${ssh:-}" ] || return 1
    ss -tnpH state established 2>/dev/null | grep "pid=$ssh," | awk '{print $3}' | sed 's/.*://' | head -n 1
}

stop_smbd() {
    [ -n "$SMBD_PID" ] && kill_tree "$SMBD_PID"
    SMBD_PID=""
}

# --- firewall ---------------------------------------------------------------

# A table of the test's own, deleted at the end whatever happens.
nft_prepare() {
    nft add table inet "$NFT_TABLE" || { fail "nftables: no table can be made"; return 1; }
    NFT_MADE=1
    nft add chain inet "$NFT_TABLE" input '{ type filter hook input priority -10 ; }'
}

# drop_port PORT: packets to and from the port on the loopback are dropped
# from now on, until undrop_port.
drop_port() {
    nft add rule inet "$NFT_TABLE" input iif lo tcp dport "$1" drop
    nft add rule inet "$NFT_TABLE" input iif lo tcp sport "$1" drop
}

undrop_port() {
    nft flush chain inet "$NFT_TABLE" input 2>/dev/null
}

# --- copies of the program --------------------------------------------------

# start_x NAME: an X server of its own for one copy; sets X_<NAME>.
start_x() {
    local name=$1 fifo="$SHARE_WORK/x-$1"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    SHARE_XVFB+=($!)
    local i
    for i in $(seq 200); do
        if grep -q . "$fifo" 2>/dev/null; then
            local d=":$(head -n 1 "$fifo" | tr -d '[:space:]')"
            if DISPLAY=$d xdotool getdisplaygeometry >/dev/null 2>&1; then
                printf -v "X_$name" '%s' "$d"
                return 0
            fi
        fi
        sleep 0.05
    done
    fail "no X server could be started"
    return 1
}

# start_copy NAME FOLDER [HOST]: the program in FOLDER on the X server NAME,
# under the host name HOST (a PC of its own) when given; waits for its
# window. Sets PID_<NAME>. With ON_START=COMMAND, the command runs in the
# folder just before the program starts (a shell already in the folder
# when the share goes away). With PIDNS=1 the copy has process ids of its
# own (a PC of its own in that too: the other copies' ids mean nothing
# there), and COPY_ENV="VAR=VALUE..." sets its environment (the machine's
# identity of a PC cloned from another one's image: SUBSTATIONS_MACHINE_ID).
start_copy() {
    local name=$1 folder=$2 host=${3:-} display pid cmd=("$SHARE_PROGRAM") wine=0 ns=(unshare -u) by=(--pid)
    display=X_$name
    display=${!display}
    # A copy named in WINE_COPIES is the Windows program under Wine.
    if [[ " ${WINE_COPIES:-} " == *" $name "* ]]; then
        cmd=(wine "$WINE_EXE")
        wine=1
    fi
    if [ "${PIDNS:-0}" = 1 ]; then
        ns=(unshare -u -p -f --mount-proc --kill-child)
        by=(--class)   # its window names no process id of ours
    fi
    # shellcheck disable=SC2206
    local environment=(env ${COPY_ENV:-})
    if [ -n "$host" ]; then
        (cd "$folder" && eval "${ON_START:-}" && DISPLAY=$display exec "${environment[@]}" "${ns[@]}" sh -c 'hostname "$0" && exec "$@"' \
            "$host" "${cmd[@]}" >"$SHARE_WORK/$name.out" 2>"$SHARE_WORK/$name.err") &
    else
        (cd "$folder" && eval "${ON_START:-}" && DISPLAY=$display exec "${cmd[@]}" \
            >"$SHARE_WORK/$name.out" 2>"$SHARE_WORK/$name.err") &
    fi
    pid=$!
    printf -v "PID_$name" '%s' "$pid"
    SHARE_COPIES+=("$pid")
    started "$pid"
    local i window=""
    for i in $(seq 400); do
        # Wine's windows carry no process number; each copy has an X
        # server of its own, so the title finds it.
        if [ "$wine" = 1 ]; then
            window=$(DISPLAY=$display xdotool search --onlyvisible --name 'Схема электрических цепей' 2>/dev/null | tail -n 1) || true
        else
            window=$(DISPLAY=$display xdotool search --onlyvisible "${by[@]}" "$([ "${by[0]}" = --pid ] && echo "$pid" || echo substations)" 2>/dev/null | tail -n 1) || true
        fi
        if [ -n "$window" ] && DISPLAY=$display xdotool windowfocus --sync "$window" 2>/dev/null; then
            printf -v "WIN_$name" '%s' "$window"
            sleep "$([[ " ${WINE_COPIES:-} " == *" $name "* ]] && echo 1 || echo 0.4)"
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            # Wine on a loaded machine now and then refuses the first window
            # of a run ("Couldn't create window"): one more start.
            if [[ " ${WINE_COPIES:-} " == *" $name "* ]] && [ -z "${SHARE_WINE_RETRY:-}" ] && grep -q "cannot open a window" "$SHARE_WORK/$name.err"; then
                echo "Wine refused copy $name a window: $(cat "$SHARE_WORK/$name.err"); starting it again" >&2
                SHARE_WINE_RETRY=1 start_copy "$@"
                return
            fi
            fail "copy $name ended before its window appeared: $(cat "$SHARE_WORK/$name.err")"
            return 1
        fi
        sleep 0.05
    done
    fail "copy $name: no window appeared"
    return 1
}

# keys NAME KEY...: xdotool keys to copy NAME.
keys() {
    local name=$1 display
    shift
    display=X_$name
    DISPLAY=${!display} xdotool key --delay 60 "$@"
    sleep "${SETTLE:-0.4}"
}

type_into() {
    local display=X_$1
    DISPLAY=${!display} xdotool type --delay 80 "$2"
    sleep "${SETTLE:-0.4}"
}

# The title of copy NAME's window.
title_of() {
    local display=X_$1 window=WIN_$1
    DISPLAY=${!display} xdotool getwindowname "${!window}" 2>/dev/null
}

# wait_copy NAME [SECONDS]: waits for copy NAME to end; sets EXIT_<NAME>
# (124 when it did not end, and it is killed).
wait_copy() {
    local name=$1 seconds=${2:-10} pid=PID_$1 i code=0
    pid=${!pid}
    for i in $(seq $((seconds * 20))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        code=124
    else
        wait "$pid" 2>/dev/null || code=$?
    fi
    printf -v "EXIT_$name" '%s' "$code"
}

# --- data files -------------------------------------------------------------

# register_names FILE: the register's names, one a line (UTF-8); nothing for
# a file that is not a register.
register_names() {
    python3 - "$1" <<'PY'
import os, struct, sys
try:
    data = open(sys.argv[1], "rb").read()
except OSError:
    sys.exit(0)
if len(data) != 2308:
    sys.exit(0)
count, = struct.unpack_from("<h", data, 0)
rows = []
for k in range(max(0, min(count, 100))):
    rid, = struct.unpack_from("<h", data, 8 + 23 * k)
    name = data[10 + 23 * k:31 + 23 * k].split(b"\0")[0].decode("cp866")
    rows.append(f"{rid} {name}\n")
# A reader that has seen enough (grep -q) may go before the last row: that is
# no failure of the listing, which pipefail would otherwise report.
try:
    sys.stdout.write("".join(rows))
    sys.stdout.flush()
except BrokenPipeError:
    os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
PY
}

# A register file of the given rows: make_register FILE "1 Name" "2 Name"...
make_register() {
    python3 - "$@" <<'PY'
import struct, sys
rows = [r.split(" ", 1) for r in sys.argv[2:]]
data = bytearray(2308)
struct.pack_into("<hhhh", data, 0, len(rows), 0, 0, 36)
for k, (rid, name) in enumerate(rows):
    struct.pack_into("<h", data, 8 + 23 * k, int(rid))
    enc = name.encode("cp866")
    data[10 + 23 * k:10 + 23 * k + len(enc)] = enc
open(sys.argv[1], "wb").write(data)
PY
}

# element_count FILE: the elements of a scheme file, or "bad".
element_count() {
    python3 - "$1" <<'PY'
import struct, sys
try:
    data = open(sys.argv[1], "rb").read()
except OSError:
    print("missing"); sys.exit(0)
def tables(d):
    pos, counts = 0, []
    for size in (5, 6, 25, 422):
        if pos + 2 > len(d): return None
        n, = struct.unpack_from("<h", d, pos)
        if n < 0: return None
        pos += 2 + size * n
        counts.append(n)
    return counts if pos == len(d) else None
t = tables(data)
print(t[0] if t else "bad")
PY
}

# shot NAME FILE: a picture of copy NAME's window.
shot() {
    local display=X_$1 window=WIN_$1
    DISPLAY=${!display} timeout 10 import -window "${!window}" "$2" 2>/dev/null
}

# same_picture A B: the two pictures show the same pixels.
same_picture() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" = 0 ]
}

# same_centre A B: the middle of the two pictures, where every box of the
# program opens, shows the same pixels (the lists and the scheme's corner
# may differ).
same_centre() {
    local a=$SHARE_WORK/centre-a.png b=$SHARE_WORK/centre-b.png
    convert "$1" -crop 160x50+240+215 +repage "$a" 2>/dev/null &&
        convert "$2" -crop 160x50+240+215 +repage "$b" 2>/dev/null && same_picture "$a" "$b"
}

# still_screen NAME: waits until copy NAME's screen stops changing (a loaded
# machine or a slow share can leave keys unanswered for a while), at most
# about five seconds; the picture is NAME-now.png.
still_screen() {
    local i
    shot "$1" "$SHARE_WORK/$1-now.png"
    for i in $(seq 10); do
        sleep 0.3
        mv "$SHARE_WORK/$1-now.png" "$SHARE_WORK/$1-before.png" 2>/dev/null
        shot "$1" "$SHARE_WORK/$1-now.png"
        same_picture "$SHARE_WORK/$1-now.png" "$SHARE_WORK/$1-before.png" && return 0
    done
    return 1
}

# box_showing NAME: a message box (a red field) or a question (a grey one) is
# open over copy NAME's main screen, which has neither.
box_showing() {
    local colour count
    shot "$1" "$SHARE_WORK/$1-box.png" || return 1
    for colour in '#AA0000' '#AAAAAA'; do
        count=$(convert "$SHARE_WORK/$1-box.png" -fill black +opaque "$colour" -fill white -opaque "$colour" \
            -format '%[fx:int(mean*w*h)]' info: 2>/dev/null)
        [ "${count:-0}" -gt 2000 ] && return 0
    done
    return 1
}

# close_boxes NAME REFERENCE...: Esc while the middle of copy NAME's screen
# is none of the REFERENCE pictures' (a box over it), at most three times;
# sets BOXES_<NAME> to the number of boxes closed.
close_boxes() {
    local name=$1 n=0 r seen
    shift
    while [ "$n" -lt 3 ]; do
        still_screen "$name"
        seen=0
        for r in "$@"; do same_centre "$SHARE_WORK/$name-now.png" "$r" && seen=1; done
        [ "$seen" = 1 ] && break
        keys "$name" Escape
        n=$((n + 1))
    done
    printf -v "BOXES_$name" '%s' "$n"
}

# leave NAME: Esc until copy NAME ends (boxes, the editor, the main screen),
# then its status in EXIT_<NAME>.
leave() {
    local name=$1 pid=PID_$1 n
    for n in 1 2 3 4 5 6 7 8; do
        kill -0 "${!pid}" 2>/dev/null || break
        keys "$name" Escape
        SETTLE=0.8 keys "$name" ctrl+Home   # nothing on the main screen; time for a slow share
    done
    wait_copy "$name" 20
}

#!/usr/bin/env bash
# A copy that follows another copy's saves, on the local disk, an sshfs mount
# (dir_cache=no, as the guide tells a following PC to mount it) and Samba
# through smbnetfs, served from 127.0.0.1 by servers of its own:
#   - the time from a save landing in the folder to the viewer's new frame
#     (its title, set in the same round as the redraw, polled every 50 ms):
#     the other copy's save of a damaged register and then of a good one,
#     ROUNDS times each;
#   - what the viewer costs while nothing changes: its calls on files
#     (strace) and the packets its mount sends to the server (a firewall
#     counter), per minute, less what the idle mount sends on its own.
#   follow_bench.sh SUBSTATIONS-PROGRAM [ROUNDS [IDLE-SECONDS]]
# Exit 77 where FUSE is missing.
set -u
source "$(dirname "$0")/../tests/share/share_lib.sh" "$1"
rounds=${2:-10}
idle=${3:-20}

if [ ! -e /dev/fuse ]; then
    echo "skipped: /dev/fuse is missing, so no share can be mounted here"
    exit 77
fi
start_sshd || exit 1
mount_sshfs "$SHARE_WORK/pc-v" 3 dir_cache=no || exit 1
prepare_smbd
start_smbd || exit 1
mount_smbnetfs "$SHARE_WORK/smb-v" || exit 1
nft_prepare || exit 1
start_x v || exit 1
mkdir -p "$SHARE_WORK/local"

source "$(dirname "$0")/../tests/share/scenarios.sh"

# save_into DIR [damaged]: the other copy's save, a new file put in place in one step.
save_into() {
    if [ "${2:-}" = damaged ]; then
        head -c 1000 /dev/urandom >"$1/stations.x.new"
    else
        make_register "$1/stations.x.new" "1 Первая" "2 Вторая $RANDOM"
    fi
    mv "$1/stations.x.new" "$1/stations.x"
}

# packets_to PORT: the counter of packets with data sent to the server's port.
count_packets() {
    nft flush chain inet "$NFT_TABLE" input 2>/dev/null
    nft add rule inet "$NFT_TABLE" input iif lo tcp dport "$1" ip length gt 52 counter
}
packets() {
    nft list chain inet "$NFT_TABLE" input | grep -o 'packets [0-9]*' | head -n 1 | cut -d' ' -f2
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }
largest() { sort -n | tail -n 1; }

# bench LABEL SERVER-FOLDER VIEWER-FOLDER [PORT]
bench() {
    local label=$1 server=$2 folder=$3 port=${4:-} calls sent quiet bad good
    find "$server" -mindepth 1 -maxdepth 1 ! -name history -exec rm -rf {} +
    make_register "$server/stations.x" "1 Первая" "2 Вторая"
    printf 'substations-lock\nuser=ivanov\nhost=pc-2\nsince=%s\npid=4242\nstart=3\nmachine=3d1219c7\nsystem=linux\n' \
        "$(($(date +%s) - 60))" >"$server/.substations-lock-stations.x"
    start_copy v "$folder" pc-v || return 1
    keys v Escape Escape   # who has the register; no to taking it
    wait_title v 10 'только просмотр' || { fail "$label: the viewer does not show the register only"; leave v; return 1; }

    [ -n "$port" ] && count_packets "$port"
    timeout "$idle" strace -f -qq -c -e trace=%file -o "$SHARE_WORK/strace-$label" -p "$PID_v" >/dev/null 2>&1
    sent=$([ -n "$port" ] && packets)
    calls=$(awk '$NF != "total" && $1 ~ /^[0-9.]+$/ {n += $4} END {print n + 0}' "$SHARE_WORK/strace-$label")

    bad=() good=()
    for _ in $(seq "$rounds"); do
        # At a random moment of the viewer's second between two looks.
        sleep "0.$((RANDOM % 10))"
        save_into "$server" damaged
        wait_title v 10 'повреждён' && bad+=("$WAITED")
        sleep "0.$((RANDOM % 10))"
        save_into "$server"
        wait_title v 10 'повреждён' not && good+=("$WAITED")
    done
    leave v
    if [ -n "$port" ]; then
        count_packets "$port"
        sleep "$idle"
        quiet=$(packets)
        figure "$label: while nothing changes, the viewer's packets to the server: $(( (sent - quiet) * 60 / idle )) a minute ($(( sent * 60 / idle )) with the mount's own $(( quiet * 60 / idle )))"
    fi
    figure "$label: while nothing changes, the viewer's calls on files: $(( calls * 60 / idle )) a minute ($(awk '$NF != "total" && $1 ~ /^[0-9.]+$/ {printf "%s %s; ", $NF, $4}' "$SHARE_WORK/strace-$label"))"
    figure "$label: a save to the viewer's new frame, s: median $(printf '%s\n' "${good[@]}" | median), largest $(printf '%s\n' "${good[@]}" | largest) (${#good[@]} of $rounds); a damaged file told: median $(printf '%s\n' "${bad[@]}" | median), largest $(printf '%s\n' "${bad[@]}" | largest) (${#bad[@]} of $rounds)"
    [ "${#good[@]}" = "$rounds" ] || fail "$label: the viewer missed $((rounds - ${#good[@]})) of $rounds saves"
}

bench local "$SHARE_WORK/local" "$SHARE_WORK/local"
bench sshfs "$SHARE_DIR" "$SHARE_WORK/pc-v" "$SSH_PORT"
bench Samba "$SHARE_DIR" "$SHARE_WORK/smb-v/127.0.0.1:$SMB_PORT/share" "$SMB_PORT"
exit "$status"

#!/usr/bin/env bash
# The program's saves on real FAT, exFAT and NTFS file systems: an image of
# each is made (dosfstools, exfatprogs, ntfs-3g) and mounted through FUSE
# (fusefat, exfat-fuse, ntfs-3g), and there run the fault injection of every
# call of every save, the SIGKILL loop, the file layer's tests (every kind of
# save, Cyrillic names, links), two copies at once, a full volume (FAT), and
# the register and editor end-to-end runs in a real window, which check the
# files byte for byte. Figures lines carry the file system's name.
# The history of changes goes through the same: its store's rules, a save
# with its record killed before each call and cut off by a share at each, and
# a full volume.
# Usage: fuse_fs_test.sh RELIABILITY_TESTS PLATFORM_TESTS PROGRAM SOURCE-DIR CLOSE-WINDOW-HELPER HISTORY_TESTS
set -uo pipefail
RELIABILITY=$1 PLATFORM=$2 PROGRAM=$3 SOURCE=$4 CLOSE=$5 HISTORY=$6

if [ ! -e /dev/fuse ]; then
    echo "skipped: /dev/fuse is missing, so no FUSE file system can be mounted here"
    exit 77
fi

WORK=$(mktemp -d)
MOUNTS=()   # mount points
DAEMONS=()  # their FUSE daemons
LOOPS=()    # loop devices
status=0

cleanup() {
    local m p l
    for m in "${MOUNTS[@]}"; do fusermount -u "$m" 2>/dev/null || fusermount -u -z "$m" 2>/dev/null; done
    for p in "${DAEMONS[@]}"; do kill -9 "$p" 2>/dev/null; done
    for m in "${MOUNTS[@]}"; do fusermount -u -z "$m" 2>/dev/null; done
    for l in "${LOOPS[@]}"; do losetup -d "$l" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    status=1
}

mounted() { grep -q " $1 fuse" /proc/mounts; }

# mount_image KIND IMAGE MOUNTPOINT: the daemon runs in the foreground, in the
# background of this script, so that a hung one can be killed.
mount_image() {
    local kind=$1 image=$2 point=$3 device
    mkdir -p "$point"
    case $kind in
        FAT) fusefat -f -o rw+ "$image" "$point" >/dev/null 2>&1 & ;;
        exFAT)
            # exfat-fuse run by root insists on a block device.
            device=$(losetup -f --show "$image" 2>/dev/null) || return 2
            LOOPS+=("$device")
            # -d keeps it in the foreground (and talks: to /dev/null).
            mount.exfat-fuse -d "$device" "$point" >/dev/null 2>&1 &
            ;;
        NTFS) ntfs-3g -o no_detach "$image" "$point" >/dev/null 2>&1 & ;;
    esac
    DAEMONS+=($!)
    MOUNTS+=("$point")
    local i
    for i in $(seq 100); do
        mounted "$point" && return 0
        sleep 0.05
    done
    return 1
}

make_image() {
    local kind=$1 image=$2 size=$3
    truncate -s "$size" "$image"
    case $kind in
        FAT) mkfs.vfat "$image" >/dev/null ;;
        exFAT) mkfs.exfat "$image" >/dev/null ;;
        NTFS) mkntfs -F -Q -q "$image" >/dev/null 2>&1 ;;
    esac
}

# run_bounded SECONDS DAEMON COMMAND...: a hung FUSE daemon leaves its
# callers waiting uninterruptibly; after the time it is killed, which frees them.
run_bounded() {
    local seconds=$1 daemon=$2
    shift 2
    "$@" &
    local pid=$! i
    for i in $(seq $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "hung after ${seconds} s: $*" >&2
        kill -9 "$daemon" "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return 124
    fi
    wait "$pid"
}

# Runs a test program with its working folders on the mount and prints its
# figures with the file system's name.
gtests() {
    local kind=$1 dir=$2 daemon=$3 program=$4 filter=$5 log
    log="$WORK/$kind-$(basename "$program").log"
    mkdir -p "$dir"
    if ! TMPDIR="$dir" run_bounded 240 "$daemon" "$program" --gtest_filter="$filter" >"$log" 2>&1; then
        grep -a -E "Failure|FAILED|Expected|Which is|trace" "$log" | cut -c1-160 | head -40 >&2
        fail "$kind: $(basename "$program") $filter"
    fi
    grep -h '^\[ figure   \]' "$log" | sed "s/^\[ figure   \] /[ figure   ] $kind: /"
    grep -a -h -A1 ": Skipped$" "$log" | grep -a -v "^--\|: Skipped$" | sed "s/^/  $kind: skipped: /"
    grep -a -h "^\[ skipped  \]" "$log" | sed "s/^\[ skipped  \] /  $kind: skipped: /"
}

for kind in FAT exFAT NTFS; do
    image="$WORK/$kind.img"
    point="$WORK/$kind"
    make_image "$kind" "$image" 64M
    if ! mount_image "$kind" "$image" "$point"; then
        fail "$kind: the image could not be mounted"
        continue
    fi
    daemon=${DAEMONS[-1]}
    started=$(date +%s%N)
    gtests "$kind" "$point/t" "$daemon" "$RELIABILITY" 'SaveFaults.*:KilledSave.*:TwoCopies.*'
    # None of the three keeps a file's write permission bits (ntfs-3g without
    # a user mapping, fusefat with no chmod at all), so none has a read-only
    # file to refuse.
    platform='Files.*:FileSystems.*:-Files.ReadOnlyFilesCannotBeOpenedNorReplaced'
    gtests "$kind" "$point/t" "$daemon" "$PLATFORM" "$platform"
    # Nor does any of them keep an owner or refuse a folder to an ordinary
    # account, which the history's permission cases need.
    gtests "$kind" "$point/t" "$daemon" "$HISTORY" \
        'HistoryStore.*:HistoryKilledSave.*:HistoryJournal.*:-HistoryStore.AVersionKept*:HistoryStore.AHistoryFolderTheUserMayNot*'
    for e2e in register_e2e editor_e2e two_copies_e2e; do
        mkdir -p "$point/e2e"
        if ! TMPDIR="$point/e2e" run_bounded 200 "$daemon" bash "$SOURCE/tests/e2e/$e2e.sh" "$PROGRAM" "$SOURCE" "$CLOSE" \
            >"$WORK/$kind-$e2e.log" 2>&1; then
            sed 's/^/  /' "$WORK/$kind-$e2e.log" | tail -20 >&2
            fail "$kind: $e2e in a real window"
        else
            echo "[ figure   ] $kind: $e2e in a real window: $(tail -n 1 "$WORK/$kind-$e2e.log")"
        fi
    done
    echo "[ figure   ] $kind: all runs on the mount took $((($(date +%s%N) - started) / 1000000)) ms"
done

# A full FAT volume: both saves refused with their messages, nothing lost.
image="$WORK/full.img"
point="$WORK/full"
make_image FAT "$image" 2M
if mount_image FAT "$image" "$point"; then
    mkdir -p "$point/d"
    log="$WORK/full.log"
    if ! SUBSTATIONS_FULL_DISK_FOLDER="$point/d" run_bounded 120 "${DAEMONS[-1]}" "$RELIABILITY" \
        --gtest_filter='FullDisk.*' >"$log" 2>&1; then
        grep -a -E "Failure|Expected|Which is" "$log" | cut -c1-160 | head -20 >&2
        fail "FAT: a full volume"
    fi
    grep -h '^\[ figure   \]' "$log" | sed "s/^\[ figure   \] /[ figure   ] FAT: /"
    rm -rf "$point/d" && mkdir -p "$point/d"
    if ! SUBSTATIONS_FULL_DISK_FOLDER="$point/d" run_bounded 120 "${DAEMONS[-1]}" "$HISTORY" \
        --gtest_filter='HistoryFullDisk.*' >"$log" 2>&1; then
        grep -a -E "Failure|Expected|Which is" "$log" | cut -c1-160 | head -20 >&2
        fail "FAT: a full volume under the history"
    fi
else
    fail "FAT: the small image could not be mounted"
fi

exit "$status"

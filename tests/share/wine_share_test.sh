#!/usr/bin/env bash
# The Windows program under Wine as one PC of a shared folder: an sshfs mount
# of an ssh server of the test's own on 127.0.0.1, the Wine copy under a host
# name of its own beside a Linux copy on a second mount. The share drops out
# under the Wine copy; both PCs open the folder at once. The server's files
# are checked byte for byte.
# Usage: wine_share_test.sh SOURCE-DIR PROGRAM
# The Windows build is the one tools/windows/build.sh makes (built here when
# missing). Skipped only where FUSE is missing, or where the cross compiler
# or Wine cannot be installed.
SOURCE=$(cd "$1" && pwd)
source "$(dirname "$0")/share_lib.sh" "$2"

if [ ! -e /dev/fuse ]; then
    echo "skipped: /dev/fuse is missing, so no FUSE file system can be mounted here"
    exit 77
fi
source "$SOURCE/tools/packages.sh"
# shellcheck disable=SC2086
if ! (ensure_packages $WINDOWS_PACKAGES) >/dev/null 2>&1; then
    echo "skipped: the cross compiler or Wine cannot be installed here ($WINDOWS_PACKAGES)"
    exit 77
fi
WINE_EXE=$SOURCE/build/windows/app/substations.exe
if [ ! -f "$WINE_EXE" ]; then
    (cd "$SOURCE" && bash tools/windows/build.sh --no-zip) >"$SHARE_WORK/windows-build.log" 2>&1 ||
        { tail -n 20 "$SHARE_WORK/windows-build.log"; echo "FAIL: the Windows build"; exit 1; }
fi

# A Wine prefix of this run's own; its server starts inside the Windows PC's
# host name, so the program sees that name.
export WINEPREFIX=$SHARE_WORK/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
stop_wine() { WINEPREFIX=$SHARE_WORK/wine wineserver -k >/dev/null 2>&1; }
trap 'stop_wine; share_cleanup' EXIT
# wineserver -w waits until the prefix's first start has settled; a window
# asked for before that can be refused.
unshare -u sh -c 'hostname pc-a; wineboot -i; wineserver -w; wineserver -p' >/dev/null 2>&1

start_sshd || exit 1
mount_sshfs "$SHARE_WORK/pc-a" || exit 1
mount_sshfs "$SHARE_WORK/pc-b" || exit 1
start_x a && start_x b || exit 1
DISPLAY=$X_a setxkbmap -layout us,ru
source "$(dirname "$0")/scenarios.sh"

drop_server() { stop_sshd; }
restore_server() { start_sshd; }
drop_wait_server() { echo 1; }

WINE_COPIES=a
make_references
drop_runs "Wine on sshfs" "$SHARE_WORK/pc-a" server
two_pcs "Wine (pc-a) beside Linux (pc-b) on sshfs" "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"
# Wine and Linux on one PC: one host name, one process space, two systems'
# process ids; each copy has its system's own identity of the machine.
MACHINE_A= MACHINE_B= PIDNS_A=0 PIDNS_B=0 one_host_name "Wine beside Linux on one PC" "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"
history_two_pcs "Wine (pc-a) beside Linux (pc-b) on sshfs" "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"

[ "$status" = 0 ] && echo "Wine on a shared folder: ok"
exit "$status"

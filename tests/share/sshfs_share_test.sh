#!/usr/bin/env bash
# The data folder on a real network share: sshfs mounts of a folder that an
# ssh server of the test's own serves on 127.0.0.1. The share drops out while
# the program runs (the server stops, or a firewall rule swallows its port)
# and comes back; two mounts stand for two PCs, each copy under a host name of
# its own. Every run checks the server's files byte for byte: nothing is
# written over from a state the copy did not read, and a change that could
# not be written ends the copy with status 3.
# Usage: sshfs_share_test.sh PROGRAM
source "$(dirname "$0")/share_lib.sh" "$1"

if [ ! -e /dev/fuse ]; then
    echo "skipped: /dev/fuse is missing, so no FUSE file system can be mounted here"
    exit 77
fi

start_sshd || exit 1
nft_prepare || exit 1
mount_sshfs "$SHARE_WORK/pc-a" || exit 1
mount_sshfs "$SHARE_WORK/pc-b" || exit 1
# pc-a again, on a link that outlives half a minute of silence: a save that
# stalls rather than fails.
mount_sshfs "$SHARE_WORK/pc-c" 30 || exit 1
# pc-b again, as a PC that follows another one's saves is told to mount it.
mount_sshfs "$SHARE_WORK/pc-v" 3 dir_cache=no || exit 1
start_x a && start_x b || exit 1

source "$(dirname "$0")/scenarios.sh"

# The share goes away: the server stops (the mount answers at once that it
# cannot reach it), or a firewall rule swallows its port (the mount waits
# until the link's keep-alive gives up).
drop_server() { stop_sshd; }
restore_server() { start_sshd; }
drop_wait_server() { echo 1; }
drop_firewall() { drop_port "$SSH_PORT"; }
restore_firewall() { undrop_port; }
drop_wait_firewall() { echo 6; }

make_references
drop_runs sshfs "$SHARE_WORK/pc-a" server firewall
two_pcs sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"
take_over sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"
take_over_after_save sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"
stalled_save sshfs "$SHARE_WORK/pc-c" "$SHARE_WORK/pc-b"
one_host_name sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"
taken_register_title sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"
share_down_ins_del sshfs "$SHARE_WORK/pc-a"
drop_during_save sshfs "$SHARE_WORK/pc-a"
full_disk sshfs "$SHARE_WORK/pc-a"
history_two_pcs sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b"
history_two_pcs sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-b" firewall
follow_saves sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-v" firewall
follow_scheme sshfs "$SHARE_WORK/pc-a" "$SHARE_WORK/pc-v"

[ "$status" = 0 ] && echo "sshfs share: ok"
exit "$status"

#!/usr/bin/env bash
# The data folder on a Samba share: smbd of the test's own on 127.0.0.1,
# mounted through smbnetfs (FUSE) as two PCs. A single copy's clean exit
# leaves nothing but data behind; the share drops out (the server stops, or a
# firewall rule swallows its port) at Enter and at the start; two PCs open
# the folder at once. The server's files are checked byte for byte.
# Usage: samba_share_test.sh PROGRAM
source "$(dirname "$0")/share_lib.sh" "$1"

if [ ! -e /dev/fuse ]; then
    echo "skipped: /dev/fuse is missing, so no FUSE file system can be mounted here"
    exit 77
fi

prepare_smbd
start_smbd || exit 1
nft_prepare || exit 1
mount_smbnetfs "$SHARE_WORK/smb-a" || exit 1
mount_smbnetfs "$SHARE_WORK/smb-b" || exit 1
FOLDER_A=$SHARE_WORK/smb-a/127.0.0.1:$SMB_PORT/share
FOLDER_B=$SHARE_WORK/smb-b/127.0.0.1:$SMB_PORT/share
start_x a && start_x b || exit 1
source "$(dirname "$0")/scenarios.sh"

drop_server() { stop_smbd; }
restore_server() { start_smbd; }
drop_wait_server() { echo 1; }
drop_firewall() { drop_port "$SMB_PORT"; }
restore_firewall() { undrop_port; }
drop_wait_firewall() { echo 2; }

make_references

# One copy: a substation added, an element placed, Esc to the end: both
# written, status 0, and nothing but the data files left on the server.
fresh_share
start_copy a "$FOLDER_A" pc-a || exit 1
keys a Insert
type_into a 'Новая'
keys a Return Down Return
keys a F1 Return
leave a
[ "$EXIT_a" = 0 ] || fail "Samba, one copy: status $EXIT_a"
register_names "$SHARE_DIR/stations.x" | grep -q 'Новая' || fail "Samba, one copy: the new substation is not in stations.x"
[ "$(element_count "$SHARE_DIR/1.emp")" = 3 ] || fail "Samba, one copy: 1.emp holds $(element_count "$SHARE_DIR/1.emp") elements, not 3"
leftover=$(cd "$SHARE_DIR" && ls -A | grep -v '^stations.x$\|^[0-9]*.emp$\|^history$')
[ -z "$leftover" ] || fault "lock-files-left:Samba" "Samba, one copy: left on the server after a clean exit: $(echo $leftover)"
figure "Samba through smbnetfs, one copy: register and scheme written, status $EXIT_a, left behind: $(echo ${leftover:-nothing})"

drop_runs "Samba" "$FOLDER_A" server firewall
two_pcs "Samba" "$FOLDER_A" "$FOLDER_B"
take_over "Samba" "$FOLDER_A" "$FOLDER_B"
two_spellings "Samba" "$FOLDER_A"
no_new_file "Samba" "$SHARE_WORK/smb-a/127.0.0.1:$SMB_PORT/locked" "$SHARE_WORK/smb-b/127.0.0.1:$SMB_PORT/locked" "$LOCKED_DIR"
history_two_pcs "Samba" "$FOLDER_A" "$FOLDER_B"
history_two_pcs "Samba" "$FOLDER_A" "$FOLDER_B" server
# (follow_scheme needs the register taken from a copy that runs, which
# Samba's system locks rightly refuse.)
follow_saves "Samba" "$FOLDER_A" "$FOLDER_B" firewall

[ "$status" = 0 ] && echo "Samba share: ok"
exit "$status"

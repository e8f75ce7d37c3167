#!/usr/bin/env bash
# The shared-folder benchmarks: an ssh server of its own on 127.0.0.1 and an
# sshfs mount of its folder, a data folder of 100 substations and a scheme
# both there and on the local disk, then start-up to the main screen and the
# opening of a scheme with and without its lock in both.
#   share_bench.sh BENCHMARK-PROGRAM SUBSTATIONS-PROGRAM [BENCHMARK-OPTIONS...]
# Exit 77 where FUSE is missing.
set -u
bench=$(realpath "$1")
source "$(dirname "$0")/../tests/share/share_lib.sh" "$2"
shift 2

if [ ! -e /dev/fuse ]; then
    echo "skipped: /dev/fuse is missing, so no share can be mounted here"
    exit 77
fi
start_sshd || exit 1
mount_sshfs "$SHARE_WORK/pc-a" || exit 1
start_x bench || exit 1

rows=()
for i in $(seq 100); do rows+=("$i Подстанция $i"); done
make_register "$SHARE_DIR/stations.x" "${rows[@]}"
# A scheme of 200 elements along the grid, no lines, labels or cards.
python3 - "$SHARE_DIR/1.emp" <<'PY'
import struct, sys
elements = b"".join(bytes([k % 22, 0, 1, 1 + k % 100, 1 + k // 100]) for k in range(200))
open(sys.argv[1], "wb").write(struct.pack("<h", 200) + elements + bytes(6))
PY
mkdir -p "$SHARE_WORK/local"
cp "$SHARE_DIR/stations.x" "$SHARE_DIR/1.emp" "$SHARE_WORK/local/"

SUBSTATIONS_PROGRAM=$SHARE_PROGRAM DISPLAY=$X_bench \
    SUBSTATIONS_SHARE_BENCH_FOLDERS="local=$SHARE_WORK/local,sshfs=$SHARE_WORK/pc-a" \
    "$bench" --benchmark_filter='BM_Share_' "$@" >"$SHARE_WORK/out" 2>&1
code=$?
cat "$SHARE_WORK/out"
[ "$code" = 0 ] || { echo "benchmarks: status $code"; exit 1; }
if grep -q 'ERROR OCCURRED' "$SHARE_WORK/out"; then
    echo "benchmarks: a shared-folder benchmark reported an error"
    exit 1
fi
exit 0

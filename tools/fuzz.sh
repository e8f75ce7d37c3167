#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs every *_fuzz
# target for the given number of seconds (default FUZZ_SECONDS or 60) on a
# scratch copy of its seed corpus fuzz/corpus/<name without _fuzz>/, so the
# repository's corpus never changes. The targets run side by side. Prints the
# executions and crashes of each target; exits non-zero when any target
# crashed. Crashing inputs are kept in build/fuzz/crashes/<name>/.
#   tools/fuzz.sh [SECONDS]
#   tools/fuzz.sh --build-only     builds the targets and runs none
set -euo pipefail

build_only=0
if [[ "${1:-}" == --build-only ]]; then
    build_only=1
    shift
fi
seconds="${1:-${FUZZ_SECONDS:-60}}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
# Large enough for the biggest scheme file and a little more.
max_len="${FUZZ_MAX_LEN:-100000}"

mkdir -p "$build"
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSUBSTATIONS_FUZZ=ON -DSUBSTATIONS_TESTS=OFF -DSUBSTATIONS_BENCH=OFF &&
       cmake --build "$build" --target fuzz_targets -j"${FUZZ_JOBS:-2}"; } >"$build/build.log" 2>&1; then
    cat "$build/build.log" >&2
    echo "fuzz.sh: building the fuzz targets failed" >&2
    exit 2
fi
(( build_only )) && exit 0

scratch="$(mktemp -d)"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# run_target NAME: one target's run in $scratch/NAME; its status is the
# fuzzer's.
run_target() {
    local name=$1 work="$scratch/$1"
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
        "$build/fuzz/$name" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
}

shopt -s nullglob
names=()
for source in "$root"/fuzz/*_fuzz.cpp; do
    name="$(basename "$source" .cpp)"
    corpus_name="${name%_fuzz}"
    work="$scratch/$name"
    mkdir -p "$work/corpus" "$work/artifacts"
    if [[ -d "$root/fuzz/corpus/$corpus_name" ]]; then
        cp -R "$root/fuzz/corpus/$corpus_name/." "$work/corpus/"
    fi
    run_target "$name" &
    names+=("$name")
    pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
    name="${names[$i]}"
    work="$scratch/$name"
    status=0
    wait "${pids[$i]}" || status=$?
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)"
    if [[ -z "$runs" ]]; then
        # A crash ends the run before the final statistics; take the last status line.
        runs="$(grep -o '^#[0-9]*' "$work/log" | tail -1 | tr -d '#' || true)"
    fi
    artifacts=("$work"/artifacts/*)
    crashes="${#artifacts[@]}"
    if (( status != 0 && crashes == 0 )); then crashes=1; fi
    echo "$name: ${runs:-0} executions, $crashes crashes"
    if (( crashes > 0 )); then
        failed=1
        mkdir -p "$build/crashes/$name"
        cp "$work/log" "$build/crashes/$name/log"
        if (( ${#artifacts[@]} > 0 )); then cp "${artifacts[@]}" "$build/crashes/$name/"; fi
        echo "  log and inputs in $build/crashes/$name/"
        grep -m 5 -E 'ERROR|SUMMARY|runtime error' "$work/log" | sed 's/^/  /' || true
    fi
done
exit "$failed"

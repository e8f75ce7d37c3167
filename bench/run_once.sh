#!/bin/sh
# Runs every benchmark once and briefly, so that the benchmark program is
# kept working: a crash, a non-zero status or a benchmark that reports an
# error (also one that finds the state the benchmark before it left behind)
# fails. The start-up benchmark gets an X server of its own and the program.
# The figures are printed but not judged; they mean little in so short a run.
#   run_once.sh BENCHMARK-PROGRAM SUBSTATIONS-PROGRAM
set -u
bench=$1
program=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/substations-bench-once.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "benchmarks: $*" >&2
    exit 1
}

# An X server that picks a free display itself, as the end-to-end tests do.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
i=0
while ! grep -q . "$work/display" 2>/dev/null; do
    kill -0 "$xvfb" 2>/dev/null || fail "no X server could be started"
    i=$((i + 1))
    [ "$i" -lt 200 ] || fail "the X server did not start"
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$work/display" | tr -d '[:space:]')"
SUBSTATIONS_PROGRAM=$program
SDL_AUDIODRIVER=dummy
export DISPLAY SUBSTATIONS_PROGRAM SDL_AUDIODRIVER
unset SUBSTATIONS_ADAPTER

# libbenchmark 1.7 takes the minimum time in seconds, without a unit.
"$bench" --benchmark_min_time=0.01 >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" -eq 0 ] || fail "the benchmark program ended with status $status"
if grep -q 'ERROR OCCURRED' "$work/out"; then
    grep 'ERROR OCCURRED' "$work/out" >&2
    fail "a benchmark reported an error"
fi
echo "benchmarks: every benchmark ran"

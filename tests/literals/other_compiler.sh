#!/usr/bin/env bash
# Builds the literal byte table with another compiler and runs it:
#   other_compiler.sh clang++|em++ SOURCE_DIR SCRATCH
# Exits 77 (skipped) when that compiler is not installed.
set -euo pipefail
compiler="$1" source_dir="$2" scratch="$3"
if ! command -v "$compiler" >/dev/null; then
    echo "skipped: $compiler is not installed"
    exit 77
fi
mkdir -p "$scratch"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Werror -I"$source_dir/src")
case "$compiler" in
em++)
    if ! command -v node >/dev/null; then
        echo "skipped: node is not installed to run the WebAssembly build"
        exit 77
    fi
    "$compiler" "${flags[@]}" -sWASM_ASYNC_COMPILATION=0 "$source_dir/tests/literals/literal_bytes.cpp" \
        -o "$scratch/literal_bytes.js"
    node "$scratch/literal_bytes.js"
    ;;
*)
    "$compiler" "${flags[@]}" "$source_dir/tests/literals/literal_bytes.cpp" -o "$scratch/literal_bytes"
    "$scratch/literal_bytes"
    ;;
esac

#!/usr/bin/env bash
# Checks that the C++ sources git tracks are laid out as the repository's
# .clang-format says, so that the code keeps one shape whoever wrote it.
# Nothing is changed: clang-format runs in dry-run, and the files it would
# change are listed, with the command that formats them, and the script
# fails. Without git (an unpacked copy of the sources) it looks at every
# C++ file below the folder, leaving build/ out.
#   tools/check_format.sh            every C++ source
#   tools/check_format.sh FILE...    only these
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
    echo "check_format: clang-format is not installed (sudo apt-get install clang-format)" >&2
    exit 2
fi

if ! clang-format --style=file --dump-config >/dev/null; then
    echo "check_format: clang-format does not take the repository's .clang-format" >&2
    exit 2
fi

list_sources() {
    if [ $# -gt 0 ]; then
        printf '%s\0' "$@"
    elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp' '*.c'
    else
        find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' \
            -o -name '*.hpp' -o -name '*.c' \) -printf '%P\0'
    fi
}

# One clang-format a file, so that the names come out whole when several
# run at once: --Werror makes a file it would change fail. A file it cannot
# read is named apart, as an error of the check itself.
# shellcheck disable=SC2016  # expanded by the sh that xargs starts
check_one='if [ ! -r "$1" ]; then echo "unreadable $1"
elif ! clang-format --dry-run --Werror "$1" >/dev/null 2>&1; then echo "unformatted $1"; fi'
results=$(list_sources "$@" | xargs -0 -r -n 1 -P "$(nproc)" sh -c "$check_one" sh | sort)
unreadable=$(printf '%s\n' "$results" | sed -n 's/^unreadable //p')
unformatted=$(printf '%s\n' "$results" | sed -n 's/^unformatted //p')

if [ -n "$unreadable" ]; then
    echo "check_format: these sources cannot be read:" >&2
    printf '%s\n' "$unreadable" | sed 's/^/  /' >&2
    exit 2
fi
if [ -n "$unformatted" ]; then
    count=$(printf '%s\n' "$unformatted" | wc -l)
    echo "check_format: ${count} C++ files are not laid out as .clang-format says:" >&2
    printf '%s\n' "$unformatted" | sed 's/^/  /' >&2
    echo "format them with: clang-format -i FILE (or git clang-format for the lines you changed)" >&2
    exit 1
fi
echo "check_format: every C++ source is formatted"

#!/usr/bin/env bash
# Packs substations-windows.zip: the Windows programs, the sample data folder
# (its readme.com, a DOS program, is no Windows program: the instructions are
# shown by the program itself) and the short Russian README.
# Usage: make_zip.sh WINDOWS-BUILD-DIR ZIP
set -euo pipefail
cd "$(dirname "$0")/../.."
app=$1
zip_file=$(realpath -m "$2")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/substations
mkdir -p "$top/demo" "$top/guide/docs"
cp README.md "$top/guide/"
cp docs/*.png "$top/guide/docs/"
cp "$app/substations.exe" "$top/"
cp "$app/src/export/substations-export.exe" "$top/"
cp demo/* "$top/demo/"
# Notepad reads UTF-8 with its byte-order mark and Windows line ends.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' tools/windows/README.txt; } >"$top/README.txt"
# The same dates in every build, so that the zip only changes with its files.
find "$top" -exec touch -d '2000-01-01 00:00:00' {} +
rm -f "$zip_file"
(cd "$stage" && TZ=UTC zip -q -X -r "$zip_file" substations)

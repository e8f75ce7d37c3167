#!/usr/bin/env bash
# Packs substations-windows.zip: the Windows programs (the exporter carries
# its fonts inside itself), the sample data folder (its readme.com, a DOS
# program, is no Windows program: the instructions are shown by the program
# itself) and the short Russian README, which is a block of README.md.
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
# The programs without their debugging information; that is kept beside the
# zip (substations-windows-symbols/), where a crash report's addresses can be
# read back with it.
symbols=${zip_file%.zip}-symbols
rm -rf "$symbols"
mkdir -p "$symbols"
for exe in "$app/substations.exe" "$app/src/export/substations-export.exe"; do
    name=$(basename "$exe")
    x86_64-w64-mingw32-objcopy --only-keep-debug "$exe" "$symbols/$name.debug"
    x86_64-w64-mingw32-strip --strip-all -o "$top/$name" "$exe"
    (cd "$symbols" && x86_64-w64-mingw32-objcopy --add-gnu-debuglink="$name.debug" "$top/$name")
done
cp demo/* "$top/demo/"
python3 tools/windows/readme_txt.py README.md "$top/README.txt"
# The same dates in every build, so that the zip only changes with its files.
find "$top" -exec touch -d '2000-01-01 00:00:00' {} +
rm -f "$zip_file"
(cd "$stage" && TZ=UTC zip -q -X -r "$zip_file" substations)

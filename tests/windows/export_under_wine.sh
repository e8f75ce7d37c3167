#!/usr/bin/env bash
# substations-export.exe under Wine beside the Linux exporter, given the same
# commands: PNG and CSV byte for byte; PDF by page count, page size and
# extracted text; SVG by its text and its shapes; the xlsx workbooks read
# back with openpyxl, cell by cell, every cell text and none a formula; the
# album of a folder large enough to be drawn by several processes; paths
# that code page 1251 cannot spell. Run by wine_tests.sh in its Wine prefix,
# with the exporter unpacked from the zip in a folder of Cyrillic name on a
# Russian Wine (code page 1251): every export that succeeds says nothing.
# Usage: export_under_wine.sh SOURCE-DIR EXPORT-EXE LINUX-EXPORT WORK-DIR
# Prints one line per check that fails ("FAIL: ..."), one line per group that
# passes; exits 1 when anything failed.
set -uo pipefail
SOURCE=$1
EXE=$2
LINUX=$3
WORK=$4
rm -rf "$WORK"
mkdir -p "$WORK/linux" "$WORK/windows" "$WORK/refused"
# Debian's Python, which has python3-openpyxl.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Runs the same export on both: `both NAME ARGS...` where the input paths in
# ARGS are relative to $SOURCE and the last argument is the output's name,
# written to linux/NAME and windows/NAME; the statuses must agree.
both() {
    local out=$1 code_linux=0 code_windows=0
    shift
    local args=("$@") linux_args=() windows_args=() a
    for a in "${args[@]}"; do
        case $a in
            demo | demo/* | folders/*) linux_args+=("$SOURCE/$a") windows_args+=("Z:$SOURCE/$a") ;;
            @*) linux_args+=("$WORK/${a#@}") windows_args+=("Z:$WORK/${a#@}") ;;
            *) linux_args+=("$a") windows_args+=("$a") ;;
        esac
    done
    mkdir -p "$(dirname "$WORK/linux/$out")" "$(dirname "$WORK/windows/$out")"
    "$LINUX" "${linux_args[@]}" "$WORK/linux/$out" 2>"$WORK/linux.err" || code_linux=$?
    wine "$EXE" "${windows_args[@]}" "Z:$WORK/windows/$out" </dev/null >"$WORK/wine.out" 2>&1 || code_windows=$?
    if [ "$code_linux" != "$code_windows" ]; then
        fail "substations-export.exe ${args[*]} $out: status $code_windows, the Linux tool's $code_linux:" \
            "$(head -c 400 "$WORK/wine.out")"
        return 1
    fi
    [ -f "$WORK/windows/$out" ] || { fail "substations-export.exe ${args[*]} wrote no $out: $(head -c 400 "$WORK/wine.out")"; return 1; }
    [ "$code_windows" != 0 ] || [ ! -s "$WORK/wine.out" ] ||
        fail "substations-export.exe ${args[*]} $out succeeded but said: $(head -c 400 "$WORK/wine.out")"
    return 0
}

same_bytes() {
    cmp -s "$WORK/linux/$1" "$WORK/windows/$1" || fail "$1 differs from the Linux tool's"
}

# A PDF as a reader sees it: its pages, their sizes, its title, the fonts
# embedded in it and its text.
pdf_facts() {
    pdfinfo -f 1 -l 1000 "$1" 2>/dev/null | grep -E '^(Pages|Title|Page +[0-9]+ size):' || echo "no PDF"
    pdffonts "$1" 2>/dev/null | tail -n +3 | awk '{ sub(/^[A-Z]+\+/, "", $1); print "font", $1, $(NF-4) }' | sort -u
    pdftotext -layout "$1" - 2>/dev/null
}
same_pdf() {
    diff <(pdf_facts "$WORK/linux/$1") <(pdf_facts "$WORK/windows/$1") >"$WORK/diff.txt" ||
        fail "$1: pages, sizes or text differ from the Linux tool's: $(head -n 8 "$WORK/diff.txt")"
}

# An SVG's size, its texts in order and how many shapes of each kind it has.
svg_facts() {
    "$PYTHON" - "$1" <<'PY'
import sys, collections, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.get("width"), root.get("height"), root.get("viewBox"))
shapes = collections.Counter()
for e in root.iter():
    tag = e.tag.split("}")[-1]
    if tag == "text":
        print("text", e.get("x"), e.get("y"), repr("".join(e.itertext())))
    elif tag in ("path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "use"):
        shapes[tag] += 1
for tag in sorted(shapes):
    print(tag, shapes[tag])
PY
}
same_svg() {
    diff <(svg_facts "$WORK/linux/$1" 2>&1) <(svg_facts "$WORK/windows/$1" 2>&1) >"$WORK/diff.txt" ||
        fail "$1: texts or shapes differ from the Linux tool's: $(head -n 8 "$WORK/diff.txt")"
}

# Every cell of a workbook with its type, the sheets' names, frozen panes and
# filters; a formula anywhere is a failure of its own.
xlsx_facts() {
    "$PYTHON" - "$1" <<'PY'
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print("title", repr(wb.properties.title))
for ws in wb.worksheets:
    print("sheet", repr(ws.title), ws.freeze_panes, ws.auto_filter.ref)
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                if c.data_type == "f":
                    print("FORMULA", c.coordinate)
                print(c.coordinate, c.data_type, repr(c.value))
PY
}
same_xlsx() {
    xlsx_facts "$WORK/windows/$1" >"$WORK/windows.cells" 2>&1
    diff <(xlsx_facts "$WORK/linux/$1" 2>&1) "$WORK/windows.cells" >"$WORK/diff.txt" ||
        fail "$1: the workbook's cells differ from the Linux tool's: $(head -n 8 "$WORK/diff.txt")"
    grep -q '^FORMULA' "$WORK/windows.cells" && fail "$1 holds a formula"
    grep -q "^sheet" "$WORK/windows.cells" || fail "$1 has no sheet: $(head -n 3 "$WORK/windows.cells")"
}

# A folder of ten drawn schemes (the demo's five twice), so that the album is
# drawn by several worker processes on both systems.
folder=$SOURCE/build/windows/export-folders/ten
rm -rf "$SOURCE/build/windows/export-folders"
mkdir -p "$folder"
cp "$SOURCE"/demo/* "$folder/"
for n in 1 2 3 4 5; do cp "$SOURCE/demo/$n.emp" "$folder/$((n + 5)).emp"; done
touch -d '2026-12-01 12:00:00' "$folder"/*.emp
ln -sfn "$SOURCE/build/windows/export-folders" "$WORK/folders"
# The same, under a name with a blank and a letter of no DOS or Windows code
# page.
omega="$SOURCE/build/windows/export-folders/Схемы Ω"
cp -r "$folder" "$omega"

for n in 1 2 3 4 5; do
    both $n.png demo/$n.emp
    both $n.csv --cards demo/$n.emp
    both $n.svg demo/$n.emp
    both $n.pdf demo/$n.emp
    both $n-a4.pdf --paper A4 demo/$n.emp
done
both 2-ega.png --scale 5 --palette print --adapter ega demo/2.emp
both 2-excel.csv --cards --csv-excel demo/2.emp
both 2.xlsx --cards demo/2.emp
both 2-a3.svg --paper A3 --frame none demo/2.emp
both 2-a3.pdf --paper A3 --frame none --palette screen demo/2.emp
both 3-labels.svg --no-labels demo/3.emp
both demo-album.pdf --album demo
both demo-album.csv --album --cards demo
both demo-album.xlsx --album --cards demo
both ten-album.pdf --album @folders/ten
both ten-album-plain.pdf --album --frame none --paper A3 @folders/ten
both ten-album.xlsx --album --cards @folders/ten
# Outputs and a folder that code page 1251 cannot spell.
mkdir -p "$WORK/linux/Выгрузка схем" "$WORK/windows/Выгрузка схем"
both "Выгрузка схем/Ω.png" demo/1.emp
both "Выгрузка схем/Ω.pdf" --paper A4 demo/1.emp
both "Выгрузка схем/Ω.svg" demo/1.emp
both "Выгрузка схем/Ω.xlsx" --cards demo/1.emp
both "Выгрузка схем/Ω-альбом.pdf" --album "@folders/Схемы Ω"

for f in "$WORK"/linux/*.png "$WORK"/linux/*.csv "$WORK/linux/Выгрузка схем/Ω.png"; do
    [ -f "$f" ] && [ -f "${f/\/linux\//\/windows\/}" ] && same_bytes "${f#"$WORK"/linux/}"
done
for f in "$WORK"/linux/*.pdf "$WORK/linux/Выгрузка схем"/*.pdf; do
    [ -f "${f/\/linux\//\/windows\/}" ] && same_pdf "${f#"$WORK"/linux/}"
done
for f in "$WORK"/linux/*.svg "$WORK/linux/Выгрузка схем"/*.svg; do
    [ -f "${f/\/linux\//\/windows\/}" ] && same_svg "${f#"$WORK"/linux/}"
done
for f in "$WORK"/linux/*.xlsx "$WORK/linux/Выгрузка схем"/*.xlsx; do
    [ -f "${f/\/linux\//\/windows\/}" ] && same_xlsx "${f#"$WORK"/linux/}"
done
# The album of ten has its list and ten sheets; every sheet is framed A4.
pdfinfo "$WORK/windows/ten-album.pdf" 2>/dev/null | grep -q '^Pages: *11$' ||
    fail "the album of ten schemes has not 11 pages: $(pdfinfo "$WORK/windows/ten-album.pdf" 2>&1 | grep Pages)"
# Nothing of the workers' parts or the workbook's temporary file is left.
leftovers=$(find "$WINEPREFIX/drive_c/users" -path '*/Temp/*' \( -name 'sse*' -o -name 'ssx*' \) 2>/dev/null | head -n 3)
[ -z "$leftovers" ] || fail "temporary files left behind: $leftovers"
[ $status = 0 ] && echo "export under Wine: PNG and CSV byte for byte, PDF by pages, sizes and text," \
    "SVG by texts and shapes, xlsx cell by cell as the Linux tool makes them ($(find "$WORK/windows" -type f | wc -l) files," \
    "the album of ten in worker processes, paths code page 1251 cannot spell)"

# What the exporter never writes: a data file's name (also through a stream
# of it), a read-only file; a scheme or a folder that is not there. Refused
# with the failure status, nothing made.
refused=0
failures=$status
while IFS='|' read -r args out message; do
    # shellcheck disable=SC2086
    wine "$EXE" $args "Z:$WORK/refused/$out" </dev/null >"$WORK/refused.out" 2>&1 && code=0 || code=$?
    if [ "$code" != 1 ] || [ -n "$(ls -A "$WORK/refused")" ] || ! grep -qF -e "$message" "$WORK/refused.out"; then
        fail "substations-export.exe $args $out: status $code, not refused with \"$message\": $(head -c 300 "$WORK/refused.out")"
    fi
    refused=$((refused + 1))
done <<CASES
Z:$SOURCE/demo/1.emp|1.emp:picture.png|имя файла данных
Z:$SOURCE/demo/1.emp|1.EMP::\$DATA.pdf|имя файла данных
Z:$SOURCE/demo/7.emp|7.png|не читается
--album Z:$SOURCE/demo/nowhere|album.pdf|nowhere» нет (или не подключён диск
CASES
mkdir -p "$WORK/read-only"
echo old >"$WORK/read-only/kept.pdf"
wine cmd /c attrib +r "Z:$WORK/read-only/kept.pdf" >/dev/null 2>&1
wine "$EXE" --paper A4 "Z:$SOURCE/demo/1.emp" "Z:$WORK/read-only/kept.pdf" </dev/null >"$WORK/refused.out" 2>&1 &&
    code=0 || code=$?
{ [ "$code" = 1 ] && grep -qF "только для чтения" "$WORK/refused.out" && [ "$(cat "$WORK/read-only/kept.pdf")" = old ]; } ||
    fail "a read-only output was not refused (status $code): $(head -c 300 "$WORK/refused.out")"
refused=$((refused + 1))
[ $status = "$failures" ] && echo "export under Wine: $refused bad commands refused, nothing written"

# The exporter carries its fonts: copied alone anywhere, and with Wine shown
# none of the PC's fonts (Wine's own fontconfig finds no folder), it draws
# the same sheet with the same fonts.
alone="$WORK/Только программа"
mkdir -p "$alone"
cp "$EXE" "$alone/"
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$WORK/no-fonts.conf"
FONTCONFIG_FILE=$WORK/no-fonts.conf wine "$alone/substations-export.exe" --paper A4 "Z:$SOURCE/demo/1.emp" \
    "Z:$alone/1-a4.pdf" </dev/null >"$WORK/alone.out" 2>&1 && code=0 || code=$?
if [ "$code" != 0 ] || [ -s "$WORK/alone.out" ]; then
    fail "the exporter alone, without the PC's fonts: status $code: $(head -c 300 "$WORK/alone.out")"
else
    diff <(pdf_facts "$WORK/linux/1-a4.pdf") <(pdf_facts "$alone/1-a4.pdf") >"$WORK/diff.txt" ||
        fail "the exporter alone, without the PC's fonts, drew another sheet: $(head -n 8 "$WORK/diff.txt")"
fi
[ $status = "$failures" ] && echo "export under Wine: the exporter alone draws with the fonts it carries"
exit $status

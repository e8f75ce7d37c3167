#!/usr/bin/env bash
# substations-export.exe under Wine beside the Linux exporter, given the same
# commands: PNG and CSV byte for byte; PDF by page count, page size and
# extracted text; SVG by its text and its shapes; the xlsx workbooks read
# back with openpyxl, cell by cell, every cell text and none a formula; the
# album of a folder large enough to be drawn by several processes; paths
# that code page 1251 cannot spell. Beside that, each export of a small
# scheme written out here byte for byte is judged by itself against what it
# must hold (pixels, CSV text, cells, texts, page size), so that a fault the
# two tools share fails too; and bad commands are refused with their
# messages. Run by wine_tests.sh in its Wine prefix, with the exporter
# unpacked from the zip in a folder of Cyrillic name on a Russian Wine (code
# page 1251): every export that succeeds says nothing. The exports run side
# by side and are judged once all have ended.
# Usage: export_under_wine.sh SOURCE-DIR EXPORT-EXE LINUX-EXPORT WORK-DIR
# Prints one line per check that fails ("FAIL: ..."), one line per group that
# passes; exits 1 when anything failed.
set -uo pipefail
SOURCE=$1
EXE=$2
LINUX=$3
WORK=$4
rm -rf "$WORK"
mkdir -p "$WORK/linux" "$WORK/windows" "$WORK/refused" "$WORK/said"
# Debian's Python, which has python3-openpyxl.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
# The exports run side by side (each under Wine mostly waits), so a failure
# is noted in a file that every one of them appends to.
fail() {
    echo "FAIL: $*"
    echo "$*" >>"$WORK/failures"
}
failures() { if [ -f "$WORK/failures" ]; then wc -l <"$WORK/failures"; else echo 0; fi; }
# Runs COMMAND... in the background, with at most six running at a time.
side_by_side() {
    while [ "$(jobs -rp | wc -l)" -ge 6 ]; do wait -n; done
    "$@" &
}

# An argument as each system names it: the input paths (demo..., folders/...
# and @NAME for $WORK/NAME) on Linux as they are, on Windows as Z: paths.
on_linux() {
    case $1 in
        demo | demo/* | folders/*) printf "%s\n" "$SOURCE/$1" ;;
        @*) printf "%s\n" "$WORK/${1#@}" ;;
        *) printf "%s\n" "$1" ;;
    esac
}
on_windows() {
    case $1 in
        demo | demo/* | folders/* | @*) printf "Z:%s\n" "$(on_linux "$1")" ;;
        *) printf "%s\n" "$1" ;;
    esac
}

# `export_on SYSTEM NAME ARGS...`: the tool of SYSTEM (linux or windows) on
# ARGS, written to SYSTEM/NAME, which must succeed (status 0), say nothing
# and write NAME.
export_on() {
    local system=$1 out=$2 code=0 args=() a
    shift 2
    for a in "$@"; do args+=("$(on_$system "$a")"); done
    local tool=("$LINUX") name="the Linux tool" target=$WORK/$system/$out said=$WORK/said/$system-${out//\//-}
    [ "$system" = linux ] || { tool=(wine "$EXE"); name=substations-export.exe; target="Z:$target"; }
    mkdir -p "$(dirname "$WORK/$system/$out")"
    "${tool[@]}" "${args[@]}" "$target" </dev/null >"$said" 2>&1 || code=$?
    if [ "$code" != 0 ]; then
        fail "$name $* $out: status $code: $(head -c 400 "$said")"
        return 1
    fi
    [ -f "$WORK/$system/$out" ] || { fail "$name $* wrote no $out: $(head -c 400 "$said")"; return 1; }
    [ ! -s "$said" ] || fail "$name $* $out succeeded but said: $(head -c 400 "$said")"
}

# `kept NAME COMMAND...`: runs COMMAND, keeping what it says in said/NAME and
# its status in said/NAME.status, for a judgement after it.
kept() {
    local name=$1 code=0
    shift
    "$@" </dev/null >"$WORK/said/$name" 2>&1 || code=$?
    echo "$code" >"$WORK/said/$name.status"
}

# `windows_only NAME ARGS...`: the Windows tool's export alone, and `both
# NAME ARGS...` the same export on both; each runs side by side with the
# others (`wait` for them before judging).
windows_only() { side_by_side export_on windows "$@"; }
both() { side_by_side export_on_both "$@"; }
export_on_both() { export_on linux "$@" && export_on windows "$@"; }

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

# A small scheme of the test's own, written out byte for byte, and each of
# its exports judged by what the guide and the files' layout promise, so that
# a fault the two tools share shows as well: "ПС Опытная", number 1, with a
# small ring (type 12, colour 10) at (2, 2), a line in colour 12 from (3, 2)
# to (6, 2), a bus in colour 14 from (2, 4) to (6, 4), the label "Ф1" at
# (3, 5) and the ring's card, and a history of two changes. It is judged
# below.
fixture=$WORK/fixture
mkdir -p "$fixture"
"$PYTHON" "$SOURCE/tests/windows/data_file.py" register "$fixture/stations.x" 0 'ПС Опытная'
"$PYTHON" "$SOURCE/tests/windows/data_file.py" scheme "$fixture/1.emp" 'element 12 0 10 2 2' \
    'line 1 12 3 2 6 2' 'line 3 14 2 4 6 4' 'label 0 11 3 5 Ф1' 'card 2 2 ВМП-10; 630 А|ток "1"|=А+Б'
touch -d '2026-12-01 12:00:00' "$fixture/1.emp"
# Its history: two changes of 1.emp, by ivanov on pc-1 and petrov on pc-2,
# written as the program writes its record (code page 866, tabs, CR LF).
mkdir -p "$fixture/history"
"$PYTHON" - "$fixture/history/1.txt" <<'PY'
import sys
tab = "\t"
lines = [
    tab.join(["1", "20.12.2026 13:00:00", "+03:00", "UTC 20.12.2026 10:00:00", "ivanov", "pc-1", "-",
              "записан", "-", "-", "-", "120", "0123456789abcdef", "элементы: добавлено 1"]),
    tab.join(["1", "записано", "1797760800"]),
    tab.join(["2", "24.12.2026 12:00:00", "+03:00", "UTC 24.12.2026 09:00:00", "petrov", "pc-2", "-",
              "записан", "1-000002.emp", "120", "0123456789abcdef", "130", "fedcba9876543210",
              "линии: добавлено 1"]),
    tab.join(["2", "записано", "1798102800"]),
]
open(sys.argv[1], "wb").write("".join(l + "\r\n" for l in lines).encode("cp866"))
PY
both fixture-journal.csv --journal @fixture
both fixture-marked.png --since 01.01.2020 @fixture/1.emp
both fixture-marked.pdf --since 01.01.2020 --paper A4 @fixture/1.emp
windows_only fixture.png @fixture/1.emp
windows_only fixture.csv --cards @fixture/1.emp
windows_only fixture-excel.csv --cards --csv-excel @fixture/1.emp
windows_only fixture.xlsx --cards @fixture/1.emp
windows_only fixture.svg @fixture/1.emp
windows_only fixture-a4.pdf --paper A4 @fixture/1.emp

# What the exporter never writes: a data file's name (also through a stream
# of it), a read-only file; a scheme or a folder that is not there. Each is
# tried in a folder of its own and judged below.
REFUSED="Z:$SOURCE/demo/1.emp|1.emp:picture.png|имя файла данных
Z:$SOURCE/demo/1.emp|1.EMP::\$DATA.pdf|имя файла данных
Z:$SOURCE/demo/7.emp|7.png|не читается
--album Z:$SOURCE/demo/nowhere|album.pdf|nowhere» нет (или не подключён диск"
refused=0
while IFS='|' read -r args out message; do
    refused=$((refused + 1))
    mkdir -p "$WORK/refused/$refused"
    # shellcheck disable=SC2086
    side_by_side kept "refused-$refused" wine "$EXE" $args "Z:$WORK/refused/$refused/$out"
done <<<"$REFUSED"
mkdir -p "$WORK/read-only"
echo old >"$WORK/read-only/kept.pdf"
wine cmd /c attrib +r "Z:$WORK/read-only/kept.pdf" >/dev/null 2>&1
side_by_side kept read-only wine "$EXE" --paper A4 "Z:$SOURCE/demo/1.emp" "Z:$WORK/read-only/kept.pdf"
# The exporter carries its fonts: copied alone anywhere, and with Wine shown
# none of the PC's fonts (Wine's own fontconfig finds no folder).
alone="$WORK/Только программа"
mkdir -p "$alone"
cp "$EXE" "$alone/"
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$WORK/no-fonts.conf"
side_by_side kept alone env FONTCONFIG_FILE="$WORK/no-fonts.conf" wine "$alone/substations-export.exe" \
    --paper A4 "Z:$SOURCE/demo/1.emp" "Z:$alone/1-a4.pdf"
wait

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
# The album of ten has its list and ten sheets; every sheet is A4.
pdfinfo "$WORK/windows/ten-album.pdf" 2>/dev/null | grep -q '^Pages: *11$' ||
    fail "the album of ten schemes has not 11 pages: $(pdfinfo "$WORK/windows/ten-album.pdf" 2>&1 | grep Pages)"
[ "$(pdfinfo -f 1 -l 11 "$WORK/windows/ten-album.pdf" 2>/dev/null | grep -c '^Page  *[0-9]* size: .*(A4)$')" = 11 ] ||
    fail "the album of ten schemes is not on A4 sheets: $(pdfinfo -f 1 -l 11 "$WORK/windows/ten-album.pdf" 2>&1 | grep 'Page.*size')"
# Nothing of the workers' parts or the workbook's temporary file is left.
leftovers=$(find "$WINEPREFIX/drive_c/users" -path '*/Temp/*' \( -name 'sse*' -o -name 'ssx*' \) 2>/dev/null | head -n 3)
[ -z "$leftovers" ] || fail "temporary files left behind: $leftovers"
[ "$(failures)" = 0 ] && echo "export under Wine: PNG and CSV byte for byte, PDF by pages, sizes and text," \
    "SVG by texts and shapes, xlsx cell by cell as the Linux tool makes them ($(find "$WORK/windows" -type f ! -name "fixture*" | wc -l) files," \
    "the album of ten in worker processes, paths code page 1251 cannot spell)"

# The scheme written out above, judged on its own.
before=$(failures)
# The picture: columns 1 to 6 and rows 1 to 5 and a cell more, 16 pixels a
# cell at scale 2, each grid point the middle of its cell, in the screen's
# colours (12 FF5555, 14 FFFF55) on black: the line one pixel wide along
# y 24 from x 40 to 88, the bus three along y 56.
png=$WORK/windows/fixture.png
pixels=(40,24 88,24 90,24 56,23 56,54 56,55 56,57 56,58 100,88)
expected="FF5555 FF5555 000000 000000 000000 FFFF55 FFFF55 000000 000000"
format="%w %h"
for p in "${pixels[@]}"; do format+=" %[hex:u.p{$p}]"; done
got=$(convert "$png" -format "$format" info: 2>&1 | sed -E 's/\b([0-9A-Fa-f]{6})[0-9A-Fa-f]{2}\b/\1/g' | tr a-f A-F)
[ "$got" = "112 96 $expected" ] ||
    fail "fixture.png: size and pixels (${pixels[*]}) are $got, not 112 96 $expected"

# The cards: one row under the header, RFC 4180 with commas and CRLF, in
# UTF-8; for a spreadsheet a byte-order mark, semicolons, and the line that
# would start a formula led by an apostrophe.
header="Столбец,Строка,Тип,Элемент"
for i in $(seq 20); do header+=",Текст $i"; done
empty=",,,,,,,,,,,,,,,,,"  # lines 4 to 20
printf '%s\r\n%s\r\n' "$header" "2,2,12,малое кольцо,ВМП-10; 630 А,\"ток \"\"1\"\"\",=А+Б$empty" >"$WORK/expected.csv"
printf '\xEF\xBB\xBF%s\r\n%s\r\n' "${header//,/;}" \
    "2;2;12;малое кольцо;\"ВМП-10; 630 А\";\"ток \"\"1\"\"\";'=А+Б${empty//,/;}" >"$WORK/expected-excel.csv"
cmp -s "$WORK/expected.csv" "$WORK/windows/fixture.csv" ||
    fail "fixture.csv is not the cards' CSV: $(head -c 400 "$WORK/windows/fixture.csv")"
cmp -s "$WORK/expected-excel.csv" "$WORK/windows/fixture-excel.csv" ||
    fail "fixture-excel.csv is not the spreadsheet's CSV: $(head -c 400 "$WORK/windows/fixture-excel.csv")"

# The journal: a row a change, oldest first, the substation named by the
# register, the local time of the PC that made it and UTC sorting as text.
printf '%s\r\n' "№,Дата и время,Пояс,UTC,Кто,ПК,Подстанция,Название,Файл,Событие,Что изменено,Прежняя версия" \
    "1,20.12.2026 13:00:00,+03:00,2026-12-20 10:00:00,ivanov,pc-1,1,ПС Опытная,1.emp,записан,элементы: добавлено 1," \
    "2,24.12.2026 12:00:00,+03:00,2026-12-24 09:00:00,petrov,pc-2,1,ПС Опытная,1.emp,записан,линии: добавлено 1,1-000002.emp" \
    >"$WORK/expected-journal.csv"
cmp -s "$WORK/expected-journal.csv" "$WORK/windows/fixture-journal.csv" ||
    fail "fixture-journal.csv is not the journal's CSV: $(head -c 400 "$WORK/windows/fixture-journal.csv")"

# The workbook: the same table, the header bold, frozen and filtered, the
# numbers as numbers and every line as text, never a formula.
"$PYTHON" - "$WORK/windows/fixture.xlsx" >"$WORK/workbook.txt" 2>&1 <<'PY' ||
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
header = ["Столбец", "Строка", "Тип", "Элемент"] + [f"Текст {i}" for i in range(1, 21)]
row = [(2, "n"), (2, "n"), (12, "n"), ("малое кольцо", "s"), ("ВМП-10; 630 А", "s"), ('ток "1"', "s"), ("=А+Б", "s")]
problems = []
if [c.value for c in ws[1]] != header:
    problems.append(f"header {[c.value for c in ws[1]]}")
if not all(c.font.b for c in ws[1]):
    problems.append("the header is not bold")
got = [(c.value, c.data_type) for c in ws[2]]
if got[:7] != row or any(c.value is not None for c in ws[2][7:]):
    problems.append(f"row 2 {got}")
if ws.max_row != 2:
    problems.append(f"{ws.max_row} rows")
if (ws.freeze_panes, ws.auto_filter.ref) != ("A2", "A1:X2"):
    problems.append(f"frozen at {ws.freeze_panes}, filtered over {ws.auto_filter.ref}")
print("; ".join(problems))
sys.exit(1 if problems else 0)
PY
    fail "fixture.xlsx: $(cat "$WORK/workbook.txt")"

# The vector picture: the picture's size in pixels, and the label as text.
svg=$(svg_facts "$WORK/windows/fixture.svg" 2>&1)
{ [ "$(head -n 1 <<<"$svg")" = "112px 96px 0 0 112 96" ] && [ "$(grep '^text' <<<"$svg" | awk '{print $4}')" = "'Ф1'" ]; } ||
    fail "fixture.svg: not 112 x 96 with the one text Ф1: $(head -n 4 <<<"$svg")"

# The A4 sheet: one page, upright (the picture is larger so, with the main
# inscription across the sheet's foot), titled with the substation, and the
# main inscription's texts: the scheme file and its date, the substation,
# the organisation, the signature rows, the sheet of all.
pdf=$WORK/windows/fixture-a4.pdf
info=$(pdfinfo "$pdf" 2>&1 | tr -s ' ')
for line in 'Pages: 1' 'Page size: 595.276 x 841.89 pts (A4)' 'Title: Подстанция 1 ПС Опытная'; do
    grep -qxF -- "$line" <<<"$info" || fail "fixture-a4.pdf: not \"$line\": $(grep -E '^(Pages|Page size|Title)' <<<"$info")"
done
text=$(pdftotext "$pdf" - 2>&1)
for line in 'Ф1' 'Схема 1.emp от 01.12.2026' 'Подстанция 1' 'ПС Опытная' 'Тарвенская ПЭС' 'Разраб.' 'Пров.' \
    'Т. контр.' 'Н. контр.' 'Утв.' 'Лист 1' 'Листов 1' 'ivanov' '20.12.26' 'petrov' '24.12.26'; do
    grep -qF -- "$line" <<<"$text" || fail "fixture-a4.pdf: no \"$line\" in its text: $(head -c 300 <<<"$text")"
done
# The sheet marked since before its history: the legend says so, and
# everything is new.
text=$(pdftotext "$WORK/windows/fixture-marked.pdf" - 2>&1)
for line in 'Изменения с 01.01.2020 против схемы до начала её истории (20.12.2026 13:00, ivanov)' \
    'добавлено или изменено' 'убрано, как было'; do
    grep -qF -- "$line" <<<"$text" || fail "fixture-marked.pdf: no \"$line\" in its text: $(head -c 300 <<<"$text")"
done
[ "$(failures)" = "$before" ] && echo "export under Wine: a scheme written out here as PNG pixels, CSV text," \
    "workbook cells, SVG, an A4 sheet with its change rows, its journal and its marked sheet as promised"

# The bad commands: refused with the failure status and the reason, nothing
# made.
before=$(failures)
refused=0
while IFS='|' read -r args out message; do
    refused=$((refused + 1))
    code=$(cat "$WORK/said/refused-$refused.status")
    if [ "$code" != 1 ] || [ -n "$(ls -A "$WORK/refused/$refused")" ] ||
        ! grep -qF -e "$message" "$WORK/said/refused-$refused"; then
        fail "substations-export.exe $args $out: status $code, not refused with \"$message\": $(head -c 300 "$WORK/said/refused-$refused")"
    fi
done <<<"$REFUSED"
code=$(cat "$WORK/said/read-only.status")
{ [ "$code" = 1 ] && grep -qF "только для чтения" "$WORK/said/read-only" && [ "$(cat "$WORK/read-only/kept.pdf")" = old ]; } ||
    fail "a read-only output was not refused (status $code): $(head -c 300 "$WORK/said/read-only")"
refused=$((refused + 1))
[ "$(failures)" = "$before" ] && echo "export under Wine: $refused bad commands refused, nothing written"

# The exporter alone, without the PC's fonts, draws the same sheet with the
# same fonts.
before=$(failures)
code=$(cat "$WORK/said/alone.status")
if [ "$code" != 0 ] || [ -s "$WORK/said/alone" ]; then
    fail "the exporter alone, without the PC's fonts: status $code: $(head -c 300 "$WORK/said/alone")"
else
    diff <(pdf_facts "$WORK/linux/1-a4.pdf") <(pdf_facts "$alone/1-a4.pdf") >"$WORK/diff.txt" ||
        fail "the exporter alone, without the PC's fonts, drew another sheet: $(head -n 8 "$WORK/diff.txt")"
fi
[ "$(failures)" = "$before" ] && echo "export under Wine: the exporter alone draws with the fonts it carries"
[ "$(failures)" = 0 ]

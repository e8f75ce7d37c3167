#!/bin/sh
# The sample folder's viewer on DOS: under dosbox (no window, no sound) it
# writes an instruction text of the sample folder as it is, up to the
# Ctrl-Z that ends a DOS text, and says so when the file is missing. Skipped
# (77) where dosbox is not installed.
# Usage: dos_viewer_test.sh READMECOM DEMO-DIR
set -eu
viewer=$1
demo=$2
command -v dosbox >/dev/null 2>&1 || { echo "dosbox is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$viewer" "$work/README.COM"
cp "$demo/trans.txt" "$work/TRANS.TXT"
# A text with garbage after its Ctrl-Z.
cp "$demo/trans.txt" "$work/CUT.TXT"
printf '\032after the end' >>"$work/CUT.TXT"
cp "$(dirname "$0")/dosbox.conf" "$work/dosbox.conf"
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$work" timeout 60 dosbox -conf dosbox.conf \
    -c "mount c $work" -c "c:" -c "README.COM TRANS.TXT > OUT1.TXT" -c "README.COM CUT.TXT > OUT2.TXT" \
    -c "README.COM NOSUCH.TXT > OUT3.TXT" -c "exit" >dosbox.log 2>&1) || fail "dosbox failed: $(cat "$work/dosbox.log")"

cmp -s "$work/OUT1.TXT" "$demo/trans.txt" || fail "the text did not come out as it is"
cmp -s "$work/OUT2.TXT" "$demo/trans.txt" || fail "the text did not end at its Ctrl-Z"
iconv -f CP866 -t UTF-8 <"$work/OUT3.TXT" | grep -q 'Файл не найден: NOSUCH.TXT' ||
    fail "no message for a missing file: $(iconv -f CP866 -t UTF-8 <"$work/OUT3.TXT")"
echo "the viewer shows the text on DOS"

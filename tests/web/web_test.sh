#!/usr/bin/env bash
# Builds the web page (web/build.sh; SDL2 for emscripten is kept in
# build/web after the first time) and tests it in headless Chromium.
#   web_test.sh SOURCE_DIR OUT           build, then test
#   web_test.sh SOURCE_DIR OUT --build   build only (beside other tests)
#   web_test.sh SOURCE_DIR OUT --test    test the page built before
#   web_test.sh SOURCE_DIR OUT --pick DESKTOP_PROGRAM
#                                        a picked folder, beside the desktop
#                                        program (its window on an X server
#                                        of the test's own)
set -euo pipefail
source_dir="$1" out="$2" step="${3:-}"
for tool in chromium chromedriver; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (apt-get install chromium chromium-driver)"
        exit 77
    fi
done
if [ "$step" != --test ] && [ "$step" != --pick ]; then
    start=$(date +%s)
    # A build beside tests in real windows yields to them.
    nice -n 10 bash "$source_dir/web/build.sh" "$out" >/dev/null
    echo "page built in $(( $(date +%s) - start )) s"
fi
[ "$step" = --build ] && exit 0
[ "$step" = --pick ] && exec /usr/bin/python3 "$source_dir/tests/web/pick_test.py" "$out" "$4"
exec /usr/bin/python3 "$source_dir/tests/web/page_test.py" "$out"

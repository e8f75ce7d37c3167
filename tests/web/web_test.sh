#!/usr/bin/env bash
# Builds the web page (web/build.sh; SDL2 for emscripten is kept in
# build/web after the first time) and tests it in headless Chromium.
#   web_test.sh SOURCE_DIR OUT           build, then test
#   web_test.sh SOURCE_DIR OUT --build   build only (beside other tests)
#   web_test.sh SOURCE_DIR OUT --test    test the page built before
set -euo pipefail
source_dir="$1" out="$2" step="${3:-}"
for tool in chromium chromedriver; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (apt-get install chromium chromium-driver)"
        exit 77
    fi
done
if [ "$step" != --test ]; then
    start=$(date +%s)
    bash "$source_dir/web/build.sh" "$out" >/dev/null
    echo "page built in $(( $(date +%s) - start )) s"
fi
[ "$step" = --build ] && exit 0
exec /usr/bin/python3 "$source_dir/tests/web/page_test.py" "$out"

#!/usr/bin/env bash
# Builds the web page into build/web/page (or the folder given): substations.html,
# substations.js, substations.wasm and the sample data folder demo/, static
# files for any web server. SDL2 is built once from Debian's source package
# with emscripten and kept for the machine (deps_folder in
# tools/source_packages.sh).
#   web/build.sh [OUT]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=../tools/packages.sh
source "$root/tools/packages.sh"
# shellcheck source=../tools/source_packages.sh
source "$root/tools/source_packages.sh"
ensure_packages $BUILD_PACKAGES $WEB_PACKAGES
work="$root/build/web"
out="${1:-$work/page}"
jobs="${WEB_JOBS:-8}"
# emscripten's JavaScript tools need their Debian modules (acorn...) wherever node
# itself came from.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
mkdir -p "$work"

# SDL2 for emscripten, from Debian's source package, into $sdl/install.
build_sdl2() {
    rm -rf "$sdl/source" "$sdl/build" "$sdl/install"
    mkdir -p "$sdl/source"
    echo "web/build.sh: SDL2 for emscripten, from Debian's source package (once)" >&2
    ensure_deb_src
    (cd "$sdl/source" && apt-get source -q libsdl2 >"$sdl/source.log" 2>&1) || {
        cat "$sdl/source.log" >&2
        echo "web/build.sh: apt-get source libsdl2 failed (are deb-src lines in the apt sources?)" >&2
        exit 1
    }
    src="$(find "$sdl/source" -maxdepth 1 -mindepth 1 -type d -name 'libsdl2-*' | head -1)"
    emcmake cmake -S "$src" -B "$sdl/build" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON \
        -DSDL_TEST=OFF -DSDL_THREADS=OFF -DCMAKE_INSTALL_PREFIX="$sdl/install" >"$sdl/build.log" 2>&1 &&
        cmake --build "$sdl/build" -j"$jobs" >>"$sdl/build.log" 2>&1 &&
        cmake --install "$sdl/build" >>"$sdl/build.log" 2>&1 || {
        tail -40 "$sdl/build.log" >&2
        echo "web/build.sh: building SDL2 for emscripten failed; the log is $sdl/build.log" >&2
        exit 1
    }
    touch "$sdl/install/.built"
}

sdl=$(deps_folder web-sdl2 "$work/sdl2" "$(declare -f build_sdl2)" "$(emcc --version | head -n 1)" \
    "$(cmake --version | head -n 1)" "$(source_versions libsdl2)")
lock_deps_folder "$sdl"
[[ -f "$sdl/install/.built" ]] || build_sdl2
unlock_deps_folder

emcmake cmake -S "$root" -B "$work/app" -DCMAKE_BUILD_TYPE=Release -DSUBSTATIONS_TESTS=OFF \
    -DSUBSTATIONS_WEB_SDL2="$sdl/install" >"$work/app.log" 2>&1 || { cat "$work/app.log" >&2; exit 1; }
cmake --build "$work/app" --target substations -j"$jobs" >>"$work/app.log" 2>&1 || {
    grep -E "error|Error" "$work/app.log" | head -40 >&2
    echo "web/build.sh: building the page failed; the log is $work/app.log" >&2
    exit 1
}
mkdir -p "$out"
cp "$work/app/substations.html" "$work/app/substations.js" "$work/app/substations.wasm" "$out/"
rm -rf "$out/demo"
mkdir -p "$out/demo"
# The data files only, not the repository's own dot files.
find "$root/demo" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$out/demo/" \;
echo "$out"

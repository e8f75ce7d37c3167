#!/usr/bin/env bash
# Builds the Windows programs on Debian: SDL2, zlib, Cairo (with libpng,
# pixman and FreeType) and libxlsxwriter for Windows from
# Debian's own source packages (kept for the machine, see deps_folder in
# tools/source_packages.sh, so a second run or another clone only builds the
# program), then substations.exe, substations-export.exe and their tests in
# build/windows/app, and substations-windows.zip.
#
#   tools/windows/build.sh                build everything
#   tools/windows/build.sh --no-zip       the programs and tests only
#   tools/windows/build.sh --no-cairo     an exporter without Cairo and
#                                         libxlsxwriter: PNG and CSV only
#
# As root it installs the cross compiler and adds deb-src entries for the
# suites the machine already uses, if they are missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=${SUBSTATIONS_WINDOWS_BUILD:-$root/build/windows}
jobs=${JOBS:-6}
mkdir -p "$out"
make_zip=1
with_cairo=1
for argument in "$@"; do
    case $argument in
        --no-zip) make_zip=0 ;;
        --with-cairo) with_cairo=1 ;;
        --no-cairo) with_cairo=0 ;;
        *) echo "usage: build.sh [--no-zip] [--no-cairo]" >&2; exit 2 ;;
    esac
done

log() { echo "windows: $*" >&2; }

source tools/packages.sh
# shellcheck source=../source_packages.sh
source tools/source_packages.sh
wait_for_package_lock
# shellcheck disable=SC2086
ensure_packages $WINDOWS_PACKAGES $BUILD_PACKAGES

# A fresh start for the download of PACKAGE's source: deb-src entries to
# fetch it with, and nothing left of an earlier try in $deps/src/PACKAGE
# and its download folder $deps/dl-PACKAGE.
clear_source() {
    ensure_deb_src
    rm -rf "$deps/src/$1" "$deps/dl-$1"
    mkdir -p "$deps/dl-$1" "$deps/src"
}

# Unpacks Debian's source of a package into $deps/src/NAME, trying the
# versions the archive offers, newest first, until one downloads.
fetch_source() {
    local package=$1 dir=$deps/src/$1
    [ -f "$dir/.unpacked" ] && return 0
    clear_source "$package"
    local versions version ok=0
    versions=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq)
    [ -n "$versions" ] || { update_package_lists; versions=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq); }
    for version in $versions; do
        if (cd "$deps/dl-$package" && apt-get source -q --download-only "$package=$version" >/dev/null 2>&1); then
            ok=1
            break
        fi
    done
    [ $ok = 1 ] || { echo "cannot download the source of $package" >&2; exit 1; }
    dpkg-source -x "$deps/dl-$package"/*.dsc "$dir" >/dev/null
    touch "$dir/.unpacked"
    log "$package $version source unpacked"
}

toolchain=$root/cmake/mingw-w64.cmake

build_sdl2() {
    [ -f "$prefix/lib/libSDL2.a" ] && [ -f "$deps/sdl2.done" ] && return 0
    fetch_source libsdl2
    log "building SDL2 for Windows"
    cmake -S "$deps/src/libsdl2" -B "$deps/build-sdl2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$deps/sdl2.log" 2>&1
    cmake --build "$deps/build-sdl2" -j"$jobs" >>"$deps/sdl2.log" 2>&1
    cmake --install "$deps/build-sdl2" >>"$deps/sdl2.log" 2>&1
    touch "$deps/sdl2.done"
}

build_zlib() {
    [ -f "$prefix/lib/libz.a" ] && [ -f "$deps/zlib.done" ] && return 0
    fetch_source zlib
    log "building zlib for Windows"
    local src=$deps/src/zlib
    # The static library is its C files compiled, nothing more.
    local obj=$deps/build-zlib f
    rm -rf "$obj"
    mkdir -p "$obj" "$prefix/lib" "$prefix/include" "$prefix/lib/pkgconfig"
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
        trees uncompr zutil; do
        x86_64-w64-mingw32-gcc-posix -O2 -c "$src/$f.c" -o "$obj/$f.o" 2>>"$deps/zlib.log"
    done
    rm -f "$prefix/lib/libz.a"
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libz.a" "$obj"/*.o
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
    cat >"$prefix/lib/pkgconfig/zlib.pc" <<PC
prefix=$prefix
Name: zlib
Description: zlib compression library
Version: 1.2.13
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
PC
    touch "$deps/zlib.done"
}

# The icon: the program's own picture, drawn by tools/make_icon built for
# this machine, in the sizes Explorer shows, packed into one .ico.
build_icon() {
    local dir=$out/icon
    icon=$dir/substations.ico
    [ -f "$icon" ] && [ "$icon" -nt tools/make_icon.cpp ] && [ "$icon" -nt tools/windows/pack_ico.py ] &&
        [ "$icon" -nt tools/windows/build.sh ] && return 0
    log "drawing the icon"
    cmake -S "$root" -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DSUBSTATIONS_TESTS=OFF >"$out/host.log" 2>&1 ||
        { cat "$out/host.log" >&2; exit 1; }
    cmake --build "$out/host" --target make_icon -j"$jobs" >>"$out/host.log" 2>&1 || { cat "$out/host.log" >&2; exit 1; }
    rm -rf "$dir"
    mkdir -p "$dir"
    local size
    # 16 and 24 for the title bar and small icons, which Windows would
    # otherwise scale down from 32.
    for size in 16 24 32 48 64 128 256; do "$out/host/tools/make_icon" $size "$dir/$size.png"; done
    python3 tools/windows/pack_ico.py "$icon" "$dir"/*.png
}

# The upstream sources of a package as Debian ships them (its .orig
# tarball), unpacked into $deps/src/NAME. Debian's own changes are only
# packaging; where the archive no longer holds them, the original sources
# alone are enough.
fetch_orig() {
    local package=$1 dir=$deps/src/$1
    [ -f "$dir/.unpacked" ] && return 0
    clear_source "$package"
    mkdir -p "$dir"
    (cd "$deps/dl-$package" && apt-get source -q --download-only "$package" >/dev/null 2>&1) || true
    local tarball
    tarball=$(find "$deps/dl-$package" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' | sort | head -n 1)
    [ -n "$tarball" ] || { echo "cannot download the source of $package" >&2; exit 1; }
    tar -xf "$tarball" -C "$dir" --strip-components=1
    touch "$dir/.unpacked"
    log "$package $(basename "$tarball") unpacked"
}

# Cairo with PNG, PDF and SVG, its fonts through FreeType (the exporter hands
# it the fonts it carries; there is no fontconfig, so no font file, folder or
# cache is ever looked for), and what those need (libpng, pixman), all
# static, in a prefix of their own, which the exporter's build takes them
# from.
build_cairo() {
    [ -f "$cairo_prefix/lib/libcairo.a" ] && [ -f "$deps/cairo.done" ] && return 0
    local host=x86_64-w64-mingw32 package
    for package in libpng1.6 pixman freetype cairo; do fetch_orig $package; done
    log "building Cairo for Windows"
    mkdir -p "$cairo_prefix/lib/pkgconfig"
    (
        export CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib
        export PKG_CONFIG_LIBDIR=$cairo_prefix/lib/pkgconfig:$prefix/lib/pkgconfig PKG_CONFIG_PATH=
        export CPPFLAGS="-I$cairo_prefix/include -I$prefix/include" LDFLAGS="-L$cairo_prefix/lib -L$prefix/lib"
        configure() {
            ./configure --host=$host --prefix="$cairo_prefix" --enable-static --disable-shared "$@"
        }
        set -x
        cd "$deps/src/libpng1.6" && configure && make -j"$jobs" && make install
        cd "$deps/src/pixman" && configure --disable-gtk --disable-libpng && make -j"$jobs" -C pixman &&
            make -C pixman install && cp pixman-1.pc "$cairo_prefix/lib/pkgconfig/"
        cd "$deps/src/freetype" && configure --with-zlib=yes --with-png=yes --with-bzip2=no --with-harfbuzz=no \
            --with-brotli=no && make -j"$jobs" && make install
        cd "$deps/src/cairo" && configure --enable-win32 --enable-ft --disable-fc --enable-png --enable-pdf \
            --enable-svg --enable-ps --disable-xlib --disable-xcb --disable-gobject --disable-interpreter \
            --disable-trace --disable-test-surfaces --disable-full-testing \
            CFLAGS="-O2 -DCAIRO_WIN32_STATIC_BUILD" && make -j"$jobs" -C src && make -C src install &&
            cp src/cairo*.pc "$cairo_prefix/lib/pkgconfig/"
    ) >"$deps/cairo.log" 2>&1 || { tail -n 40 "$deps/cairo.log" >&2; echo "the build of Cairo failed" >&2; exit 1; }
    touch "$deps/cairo.done"
}

# libxlsxwriter, for the cards' workbook, with the minizip its sources
# carry and the zlib built above, into the same prefix as Cairo.
build_xlsxwriter() {
    [ -f "$cairo_prefix/lib/libxlsxwriter.a" ] && [ -f "$deps/xlsxwriter.done" ] && return 0
    fetch_orig libxlsxwriter
    log "building libxlsxwriter for Windows"
    mkdir -p "$cairo_prefix/lib/pkgconfig"
    {
        cmake -S "$deps/src/libxlsxwriter" -B "$deps/build-xlsxwriter" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_INSTALL_PREFIX="$cairo_prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
            -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" &&
            cmake --build "$deps/build-xlsxwriter" -j"$jobs" && cmake --install "$deps/build-xlsxwriter"
    } >"$deps/xlsxwriter.log" 2>&1 ||
        { tail -n 40 "$deps/xlsxwriter.log" >&2; echo "the build of libxlsxwriter failed" >&2; exit 1; }
    # Its pkg-config file names no zlib; a static link needs it.
    sed -i 's/^Libs: .*/& -lz/' "$cairo_prefix/lib/pkgconfig/xlsxwriter.pc"
    touch "$deps/xlsxwriter.done"
}

# shellcheck disable=SC2046
deps=$(deps_folder windows "$out/deps" "$(declare -f clear_source fetch_source fetch_orig build_sdl2 build_zlib \
    build_cairo build_xlsxwriter)" "$(cat "$toolchain")" "$(x86_64-w64-mingw32-gcc-posix --version | head -n 1)" \
    "$(cmake --version | head -n 1)" "$(source_versions libsdl2 zlib libpng1.6 pixman freetype cairo libxlsxwriter)")
prefix=$deps/prefix
cairo_prefix=$deps/cairo-prefix
export MINGW_PREFIX=$prefix
log "libraries in $deps"
lock_deps_folder "$deps"
build_sdl2
build_zlib
cairo_flag=()
if [ $with_cairo = 1 ]; then
    build_cairo
    build_xlsxwriter
    export MINGW_CAIRO_PREFIX=$cairo_prefix
    cairo_flag=(-DMINGW_CAIRO_PREFIX="$cairo_prefix")
else
    unset MINGW_CAIRO_PREFIX
    cairo_flag=(-DMINGW_CAIRO_PREFIX=)
fi
unlock_deps_folder
build_icon

log "building the programs"

cmake -S "$root" -B "$out/app" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMINGW_PREFIX="$prefix" "${cairo_flag[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DSUBSTATIONS_TESTS=ON -DSUBSTATIONS_WINDOWS_ICON="$icon" >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log" >&2; exit 1; }
# A program the configuration no longer builds must not linger from before.
rm -f "$out/app/src/export/substations-export.exe"
cmake --build "$out/app" -j"$jobs"

if [ $make_zip = 1 ]; then
    bash tools/windows/make_zip.sh "$out/app" "$out/substations-windows.zip"
    log "$out/substations-windows.zip"
fi

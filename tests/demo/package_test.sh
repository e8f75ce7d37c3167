#!/bin/sh
# Builds the Debian package from a built tree, checks its control fields and
# its files, unpacks it into a scratch root and runs the program from there.
#   package_test.sh BUILD-DIR
set -eu
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/substations-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "package test: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
set -- "$scratch"/out/substations_*.deb
[ -f "$1" ] || fail "no package in $scratch/out"
deb=$1

[ "$(dpkg-deb -f "$deb" Package)" = substations ] || fail "wrong package name"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0; do
    case ", $depends," in
        *", $library "* | *", $library,"*) ;;
        *) fail "Depends lacks $library: $depends" ;;
    esac
done

dpkg-deb -c "$deb" | awk '{ print $NF }' >"$scratch/files"
for file in ./usr/bin/substations ./usr/bin/substations-desktop \
    ./usr/share/applications/substations.desktop \
    ./usr/share/icons/hicolor/64x64/apps/substations.png \
    ./usr/share/man/man1/substations.1.gz \
    ./usr/share/substations/readme.com ./usr/share/substations/demo/stations.x; do
    grep -qx "$file" "$scratch/files" || fail "$file is not in the package"
done

dpkg-deb -x "$deb" "$scratch/root"
version=$("$scratch/root/usr/bin/substations" --version) || fail "substations --version failed"
[ "$version" = "substations $(dpkg-deb -f "$deb" Version)" ] || fail "unexpected version: $version"

# The icon is a PNG, the manual page reads.
head -c 8 "$scratch/root/usr/share/icons/hicolor/64x64/apps/substations.png" | od -An -tx1 |
    grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "the icon is no PNG"
gzip -dc "$scratch/root/usr/share/man/man1/substations.1.gz" | grep -q '^\.SH ENVIRONMENT' ||
    fail "the manual page lacks its environment section"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$scratch/root/usr/share/applications/substations.desktop"
fi
echo "package test: $deb passed"

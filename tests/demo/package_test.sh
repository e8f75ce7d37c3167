#!/bin/sh
# Builds the Debian package from a built tree, checks its control fields and
# its files, unpacks it into a scratch root and runs the program from there,
# also through the desktop menu's start script by relative paths, and has
# lintian check it: an error or a warning fails (the tags the package has on
# purpose are overridden, with their reasons, in tools/install/lintian-overrides).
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
    ./usr/share/man/man1/substations.1.gz ./usr/share/man/man1/substations-desktop.1.gz \
    ./usr/share/man/ru/man1/substations.1.gz ./usr/share/man/ru/man1/substations-desktop.1.gz \
    ./usr/share/doc/substations/copyright ./usr/share/doc/substations/changelog.gz \
    ./usr/share/lintian/overrides/substations \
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
page=$(gzip -dc "$scratch/root/usr/share/man/man1/substations.1.gz")
for part in '^\.SH "SEE ALSO"' 'substations\\-export (1)' 'README\.md'; do
    printf '%s\n' "$page" | grep -q "$part" || fail "substations(1) lacks $part"
done
# The maintainer's address is under a domain kept for examples.
dpkg-deb -f "$deb" Maintainer | grep -Eq '@([a-z0-9-]+\.)*example\.(org|com|net)>$' ||
    fail "the maintainer's address is not under an example domain: $(dpkg-deb -f "$deb" Maintainer)"
desktop-file-validate "$scratch/root/usr/share/applications/substations.desktop" ||
    fail "the desktop entry is not valid"

# Every manual page carries the date of the changelog's newest entry and the
# package's version.
changelog_date=$(gzip -dc "$scratch/root/usr/share/doc/substations/changelog.gz" |
    sed -n 's/^ -- .*  [A-Z][a-z][a-z], \([0-9]*\) \([A-Z][a-z][a-z]\) \([0-9]*\) .*/\1 \2 \3/p' | head -n 1)
[ -n "$changelog_date" ] || fail "the changelog has no dated entry"
release=$(LC_ALL=C date -u -d "$changelog_date" +%Y-%m-%d)
# The Russian pages are Russian.
gzip -dc "$scratch/root/usr/share/man/ru/man1/substations.1.gz" | grep -q '^\.SH ОКРУЖЕНИЕ' ||
    fail "the Russian manual page lacks its environment section"
for page in "$scratch"/root/usr/share/man/man1/*.1.gz "$scratch"/root/usr/share/man/ru/man1/*.1.gz; do
    title=$(gzip -dc "$page" | grep -m 1 '^\.TH ')
    case "$title" in
        *" $release \"substations $(dpkg-deb -f "$deb" Version)\""*) ;;
        *) fail "$(basename "$page"): title line not of $release: $title" ;;
    esac
done
# The licence: GPL-3+, the copyright format's name for GPL-3.0-or-later.
grep -qx 'License: GPL-3+' "$scratch/root/usr/share/doc/substations/copyright" ||
    fail "the copyright file does not give the licence as GPL-3+"
head -n 1 "$scratch/root/usr/share/doc/substations/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"

# The menu's start script finds the installation from its own place, also
# when started by a relative path or through a link, and makes the data
# folder with the viewer in it.
ln -s "$scratch/root/usr/bin/substations-desktop" "$scratch/linked-start"
for start in "usr/bin/substations-desktop:$scratch/root" "./substations-desktop:$scratch/root/usr/bin" \
    "../bin/substations-desktop:$scratch/root/usr/share" "./linked-start:$scratch"; do
    data="$scratch/data-$(echo "${start%%:*}" | tr -c '[:alnum:]' '_')"
    started=$(cd "${start#*:}" && SUBSTATIONS_DATA="$data" "${start%%:*}" --version) ||
        fail "substations-desktop started as ${start%%:*} failed"
    [ "$started" = "$version" ] || fail "substations-desktop as ${start%%:*}: $started"
    cmp -s "$data/readme.com" "$scratch/root/usr/share/substations/readme.com" ||
        fail "substations-desktop as ${start%%:*} did not put the viewer into $data"
done
mkdir "$scratch/home"
(cd / && HOME="$scratch/home" SUBSTATIONS_DATA='' "$scratch/root/usr/bin/substations-desktop" --version) \
    >/dev/null || fail "substations-desktop with the default data folder failed"
[ -f "$scratch/home/Substations/readme.com" ] || fail "no ~/Substations made"

# lintian as a Debian developer runs it; it warns when run as root, which
# CI does, and works all the same.
lintian_status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$scratch/lintian.log" 2>&1 ||
    lintian_status=$?
cat "$scratch/lintian.log"
if [ "$lintian_status" -ne 0 ] || grep -q '^[EW]: ' "$scratch/lintian.log"; then
    fail "lintian reports errors or warnings (status $lintian_status)"
fi
echo "package test: $deb passed"

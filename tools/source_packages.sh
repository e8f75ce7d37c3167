# Helpers of the builds that take libraries from Debian's source packages
# (the Windows build and the web page), sourced by both.

# Another apt-get or dpkg (an update running in the background, a second
# build) holds the package system's locks for a while: wait for it rather
# than fail. The locks are the ones apt and dpkg take with fcntl.
wait_for_package_lock() {
    [ "$(id -u)" -eq 0 ] || return 0
    local waited=0
    while ! python3 - /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
        /var/cache/apt/archives/lock <<'PY'; do
import fcntl, os, sys
for path in sys.argv[1:]:
    if not os.path.exists(path):
        continue
    with open(path, "a") as f:
        try:
            fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            sys.exit(1)
PY
        [ $waited = 0 ] && echo "waiting for another apt-get or dpkg to finish" >&2
        waited=$((waited + 1))
        [ $waited -gt 600 ] && { echo "the package system stayed locked for 10 minutes" >&2; exit 1; }
        sleep 1
    done
}

# apt-get source needs deb-src entries and the source lists they name; as
# root the entries are added for exactly the suites and mirrors the machine's
# deb entries name, and the lists fetched where they never were (an entry
# that came with the machine but no apt-get update since gives no source at
# all: "You must put some 'deb-src' URIs in your sources.list").
ensure_deb_src() {
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        if [ "$(id -u)" -ne 0 ]; then
            echo "apt-get source needs a deb-src entry; as root, add one for the suites in" >&2
            echo "/etc/apt/sources.list.d/debian.sources (Types: deb-src) and run apt-get update" >&2
            exit 1
        fi
        local src=/etc/apt/sources.list.d/debian.sources
        if [ -f "$src" ]; then
            sed 's/^Types: deb$/Types: deb-src/' "$src" >/etc/apt/sources.list.d/debian-src.sources
        else
            grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/debian-src.list
        fi
    elif apt-cache showsrc zlib 2>/dev/null | grep -q '^Version:'; then
        return 0
    elif [ "$(id -u)" -ne 0 ]; then
        echo "apt-get source finds no source package; as root, run apt-get update" >&2
        exit 1
    fi
    update_package_lists
}

# apt-get update, waiting for any other apt-get or dpkg, tried again when it
# fails beside another one that took the lists' lock first.
update_package_lists() {
    local attempt
    for attempt in 1 2 3; do
        wait_for_package_lock
        apt-get update -q >/dev/null && return 0
        sleep 5
    done
    echo "apt-get update failed three times" >&2
    exit 1
}

# The libraries built from source packages are kept for the whole machine,
# outside any one clone, in SUBSTATIONS_DEPS_CACHE (~/.cache/substations
# unless set; set empty, or with no home folder, they stay in the build
# folder), in a folder named after everything they are made from: the code
# that builds them, the compiler and the versions of the source packages. So
# a new clone, or a build folder removed, finds them made, and a change to
# any of those makes them afresh in a new folder. Folders unused for 30 days
# are removed.
#   deps_folder NAME FALLBACK INGREDIENT...   prints the folder to use
deps_folder() {
    local name=$1 fallback=$2
    shift 2
    local base=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
    local cache=${SUBSTATIONS_DEPS_CACHE-${base:+$base/substations}}
    if [ -z "$cache" ]; then
        echo "$fallback"
        return 0
    fi
    local key
    key=$(printf '%s\n' "$@" | sha256sum | cut -c1-16)
    mkdir -p "$cache/$name-$key"
    touch "$cache/$name-$key"
    find "$cache" -mindepth 1 -maxdepth 1 -type d -name "$name-*" ! -name "$name-$key" -mtime +30 \
        -exec rm -rf {} + 2>/dev/null || true
    echo "$cache/$name-$key"
}

# lock_deps_folder FOLDER: waits while another build makes the libraries in
# FOLDER, then holds it until unlock_deps_folder (or the end of the script).
lock_deps_folder() {
    exec {deps_lock_fd}>"$1.lock"
    if ! flock -n "$deps_lock_fd"; then
        echo "waiting for another build of the libraries in $1" >&2
        flock "$deps_lock_fd"
    fi
}
unlock_deps_folder() {
    flock -u "$deps_lock_fd"
    exec {deps_lock_fd}>&-
}

# source_versions PACKAGE...: the newest version of each package's source
# that the archive offers, a line each.
source_versions() {
    ensure_deb_src
    local package
    for package in "$@"; do
        echo "$package $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | head -n 1)"
    done
}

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

# apt-get source needs deb-src entries; as root they are added for exactly
# the suites and mirrors the machine's deb entries name.
ensure_deb_src() {
    if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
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
    wait_for_package_lock
    apt-get update -q >/dev/null
}

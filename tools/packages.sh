# Installs the Debian packages that the build and the tests need, when they
# are missing. As root it runs apt-get itself; any other user gets the exact
# command to run. Sourced by ./run and ./test.

BUILD_PACKAGES="cmake make g++ pkg-config libsdl2-dev zlib1g-dev console-cyrillic libcairo2-dev libxlsxwriter-dev fonts-dejavu-extra"
# The Windows build (tools/windows/build.sh) and its tests under Wine.
WINDOWS_PACKAGES="cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev googletest zip python3 wine wine64 xvfb xauth xdotool gperf fonts-dejavu-core fonts-dejavu-extra poppler-utils python3-openpyxl"
# The web page (web/build.sh): emscripten, and SDL2's Debian sources built with it.
WEB_PACKAGES="emscripten nodejs dpkg-dev"
# The page's tests: headless Chromium driven through Selenium.
WEB_TEST_PACKAGES="chromium chromium-driver python3-selenium"
TEST_PACKAGES="$WEB_PACKAGES $WEB_TEST_PACKAGES python3 less nasm dosbox xterm zutty lxterminal xfce4-terminal konsole gnome-terminal poppler-utils libxml2-dev libgtest-dev libgmock-dev xvfb xauth xdotool imagemagick x11-xkb-utils libbenchmark-dev libcairo2-dev clang libclang-rt-14-dev clang-format lintian desktop-file-utils dpkg-dev openbox xfwm4 mutter kwin-x11 x11-utils wmctrl dbus-daemon fuse3 fusefat exfat-fuse exfatprogs dosfstools ntfs-3g python3-openpyxl"
# The shared-folder tests: ssh and Samba servers of their own, mounted through
# sshfs and smbnetfs, the share dropped with nftables.
TEST_PACKAGES="$TEST_PACKAGES openssh-server openssh-client sshfs samba smbnetfs nftables inotify-tools"

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These packages are missing; install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get install -y -q "${missing[@]}" >/dev/null; then
        apt-get update -q >/dev/null
        apt-get install -y -q "${missing[@]}" >/dev/null
    fi
}

#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Only missing packages are installed, so a prepared machine pays nothing.
set -euo pipefail

packages=(
    build-essential make cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang clang-format libclang-rt-14-dev llvm-14 flake8 shellcheck
    fonts-dejavu-core fonts-liberation2
    dpkg-dev file appstream lintian man-db gettext patch
    xvfb openbox
    g++-mingw-w64-x86-64-posix wine wine64 nsis zip unzip librsvg2-bin imagemagick
    fonts-wine xdotool python3
    # The judge of the page's rewriters: a real HTML5 parser.
    python3-html5lib
    # Every locale, precompiled: Wine and WebKit make their user's language only of a locale
    # the system has, and the tests of each language set LANG.
    locales-all
    emscripten chromium chromium-driver python3-selenium firefox-esr webkit2gtk-driver
    dbus-daemon at-spi2-core python3-pyatspi xclip x11-xkb-utils
)
if [[ "${1:-}" == "--gui" ]]; then
    packages+=(xdotool imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own Wine prefix:
#   wine-run.sh --prefix DIR PROGRAM.exe [ARGUMENTS...]
# The prefix is made on first use, quietly and once even when tests start in parallel.
# Programs run without any display, as console programs and tests need none. With
# QUORVEL_WINE_DISPLAY=1 the program gets an Xvfb display of its own instead, in a second
# prefix (DIR-display): Wine binds a prefix's desktop to the first display it meets, so such
# runs take their prefix one at a time and end every Wine process of it before their display.
set -euo pipefail

[[ "${1:-}" == "--prefix" && $# -ge 3 ]] || {
    echo "usage: wine-run.sh --prefix DIR PROGRAM.exe [ARGUMENTS...]" >&2
    exit 64
}
prefix=$(realpath -m "$2")
shift 2
withDisplay=${QUORVEL_WINE_DISPLAY:-0}
[[ "$withDisplay" == 1 ]] && prefix=$prefix-display

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs .NET or the HTML engine, and their installers would
# ask questions on a machine where nobody answers. No menu builder: a program that makes a
# shortcut would have it write desktop entries and icons into the user's own menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The server's socket folder beside the prefix, not in the system's temporary folder, where
# it would stay after the server; every Wine process of the prefix must be given the same
# (tests/python/quorvel_testing/display.py gives the tests' own runs this folder too).
export TMPDIR=$prefix.tmp
unset DISPLAY
# A fresh CI machine may start us without standard input; Wine then takes whatever file
# comes next as descriptor 0.
{ true <&0; } 2>/dev/null || exec </dev/null

mkdir -p "$(dirname "$prefix")"
mkdir -p "$TMPDIR"
chmod 700 "$TMPDIR"
(
    flock 9
    if [[ ! -f "$prefix/system.reg" ]]; then
        # Wine refuses a prefix that another user owns, and one left half-made by an
        # interrupted run would fail later in less obvious ways.
        rm -rf "$prefix"
        mkdir -p "$prefix"
        wine wineboot -i >/dev/null 2>&1 </dev/null
        wineserver -w
    fi
) 9>"$prefix.lock"

if [[ "$withDisplay" != 1 ]]; then
    exec wine "$@"
fi

exec 9>"$prefix.lock"
flock 9
xvfb=
cleanup() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [[ -n "$xvfb" ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -f "$fifo"
}
fifo=$(mktemp -u)
trap cleanup EXIT
mkfifo "$fifo"
# -displayfd picks a free display number and tells it once the server accepts clients;
# -noreset keeps the server from starting anew, failing a client, whenever its last one leaves.
Xvfb -displayfd 7 -screen 0 1280x1024x24 -nolisten tcp -noreset 7>"$fifo" >/dev/null 2>&1 </dev/null &
xvfb=$!
read -r number <"$fifo" || { echo "wine-run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
# The program's status is the script's; the trap ends the prefix's processes and the display.
wine "$@"

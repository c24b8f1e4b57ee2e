#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own Wine prefix:
#   wine-run.sh --prefix DIR PROGRAM.exe [ARGUMENTS...]
# The prefix is made on first use, quietly and once even when tests start in parallel. With
# QUORVEL_WINE_DISPLAY=1 the program gets an Xvfb display of its own, stopped afterwards;
# otherwise it runs without any display, as console programs and tests do.
set -euo pipefail

[[ "${1:-}" == "--prefix" && $# -ge 3 ]] || {
    echo "usage: wine-run.sh --prefix DIR PROGRAM.exe [ARGUMENTS...]" >&2
    exit 64
}
prefix=$2
shift 2

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs .NET or the HTML engine, and their installers would
# ask questions on a machine where nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="
# A fresh CI machine may start us without standard input; Wine then takes whatever file
# comes next as descriptor 0.
{ true <&0; } 2>/dev/null || exec </dev/null

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [[ ! -f "$prefix/system.reg" ]]; then
        # Wine refuses a prefix that another user owns, and one left half-made by an
        # interrupted run would fail later in less obvious ways.
        rm -rf "$prefix"
        mkdir -p "$prefix"
        unset DISPLAY
        wine wineboot -i >/dev/null 2>&1 </dev/null
        wineserver -w
    fi
) 9>"$prefix.lock"

xvfb=
cleanup() {
    if [[ -n "$xvfb" ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
}
trap cleanup EXIT

if [[ "${QUORVEL_WINE_DISPLAY:-0}" == 1 ]]; then
    # -displayfd picks a free display number and tells it once the server accepts clients.
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 7 -screen 0 1280x1024x24 -nolisten tcp 7>"$fifo" >/dev/null 2>&1 </dev/null &
    xvfb=$!
    read -r number <"$fifo" || { echo "wine-run: Xvfb did not start" >&2; exit 1; }
    rm -f "$fifo"
    export DISPLAY=":$number"
else
    unset DISPLAY
fi

status=0
wine "$@" || status=$?
exit "$status"

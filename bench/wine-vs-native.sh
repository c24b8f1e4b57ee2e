#!/usr/bin/env bash
# Runs the engine timing natively and as the Windows program under Wine, one after the
# other, and prints both with their ratio as a Markdown table:
#   wine-vs-native.sh NATIVE-PROGRAM WINDOWS-PROGRAM.exe WINE-PREFIX
# Figures under Wine are indicative only: the engine's code runs natively there, but memory
# comes from Wine's heap and the clock through Wine.
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: wine-vs-native.sh NATIVE WINDOWS.exe WINE-PREFIX" >&2; exit 64; }
here=$(dirname "$0")
native=$(mktemp)
windows=$(mktemp)
trap 'rm -f "$native" "$windows"' EXIT
"$1" >"$native"
"$here/../scripts/wine-run.sh" --prefix "$3" "$2" | tr -d '\r' >"$windows"
echo "| Case | Prose | Linux | Wine | Wine / Linux |"
echo "|---|---:|---:|---:|---:|"
paste "$native" "$windows" | awk -F'\t' '
    function size(bytes) {
        return bytes >= 1048576 ? sprintf("%.0f MiB", bytes / 1048576) : sprintf("%.0f KiB", bytes / 1024)
    }
    function time(ns) { return ns >= 1e6 ? sprintf("%.2f ms", ns / 1e6) : sprintf("%.1f µs", ns / 1e3) }
    $1 != $4 { print "the two runs differ at " $1 " and " $4 > "/dev/stderr"; exit 1 }
    { printf "| %s | %s | %s | %s | %.2f |\n", $1, size($2), time($3), time($6), $6 / $3 }'

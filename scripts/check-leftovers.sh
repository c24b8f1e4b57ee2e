#!/usr/bin/env bash
# Runs the tests with HOME and TMPDIR set to fresh, empty folders and fails if anything is left
# in either afterwards: the tests keep what they write in the build folder, or remove it.
#   scripts/check-leftovers.sh [COMMAND...]
# COMMAND is the Windows and web presets' tests unless told (they must be built), e.g.
#   scripts/check-leftovers.sh make test
# What appeared in /tmp itself meanwhile is listed too, for what ignores TMPDIR; the machine
# may be shared, so that list is not held against the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-leftovers-XXXXXX")
home=$scratch/home
temporary=$scratch/tmp
mkdir "$home" "$temporary"
if (($# == 0)); then
    set -- sh -c 'ctest --preset windows -j 6 --output-on-failure && ctest --preset web --output-on-failure'
fi

listing() { find /tmp -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | sort; }
# Each line of a list, indented.
indented() { echo "  ${1//$'\n'/$'\n'  }"; }
before=$(listing)
status=0
# Whatever the caller's environment names instead of the home's own folders, the run uses
# the home.
env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
    HOME="$home" TMPDIR="$temporary" "$@" || status=$?

left=$(cd "$scratch" && find home tmp -mindepth 1 | sort)
appeared=$(comm -13 <(echo "$before") <(listing) | grep -v "^${scratch##*/}\$" || true)
if [[ -n "$appeared" ]]; then
    echo "check-leftovers: new in /tmp meanwhile (this run's or another's):"
    indented "$appeared"
fi
if [[ -n "$left" ]]; then
    echo "check-leftovers: left in the fresh HOME and TMPDIR ($scratch):"
    indented "$left"
    exit 1
fi
rm -rf "$scratch"
if ((status != 0)); then
    echo "check-leftovers: the tests failed ($status); nothing was left behind"
    exit "$status"
fi
echo "check-leftovers: nothing left in HOME or TMPDIR"

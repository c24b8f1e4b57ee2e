#!/usr/bin/env bash
# By hand, not part of make test: the Qt window under Orca, on an X display of its own with
# openbox, PulseAudio with a null sink for Orca's speech, and the accessibility bus, all in a
# D-Bus session of their own. Types US_KEYS on the typing line (see tests/qt/orca_drive.py)
# and prints what Orca said, from its own debug log, which it keeps in OUT/orca.debug.
#
#     tests/qt/orca_check.sh PROGRAM OUT [US_KEYS] [LANG]
#
# Orca, PulseAudio and speech-dispatcher are not among the project's packages; install them
# first, for this check only: apt-get install --no-install-recommends orca pulseaudio
# speech-dispatcher speech-dispatcher-espeak-ng. ECHO_BY_CHARACTER=1 turns on Orca's echo by
# character.
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")
keys=${3:-"Eyrvpa:ik;h ;Envsh|PRO:IONTA|;!:!"}
lang=${4:-en_US.UTF-8}
here=$(dirname "$(realpath "$0")")
mkdir -p "$out"
if [[ "${INSIDE_ORCA_SESSION:-}" != 1 ]]; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true' EXIT
    sleep 1
    DISPLAY=$display INSIDE_ORCA_SESSION=1 dbus-run-session -- "$0" "$@"
    grep -o "SPEECH OUTPUT: '[^']*'" "$out/orca.debug"
    exit 0
fi
export XDG_RUNTIME_DIR=$out/runtime HOME=$out/home LANG=$lang
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"
if [[ "${ECHO_BY_CHARACTER:-}" == 1 ]]; then
    mkdir -p "$HOME/.local/share/orca"
    cat >"$HOME/.local/share/orca/user-settings.conf" <<'SETTINGS'
{"general": {"enableEchoByCharacter": true, "activeProfile": ["Default", "default"],
             "startingProfile": ["Default", "default"]},
 "keybindings": {}, "pronunciations": {},
 "profiles": {"default": {"profile": ["Default", "default"], "enableEchoByCharacter": true}}}
SETTINGS
fi
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --load=module-null-sink \
    --load=module-native-protocol-unix --log-target="file:$out/pulse.log"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
openbox >"$out/openbox.log" 2>&1 &
sleep 1
orca --replace --debug-file="$out/orca.debug" >"$out/orca.out" 2>&1 &
orca=$!
sleep 4
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" >"$out/window.out" 2>&1 &
window=$!
sleep 3
/usr/bin/python3 "$here/orca_drive.py" "$window" "$keys"
sleep 2
kill "$window" "$orca" 2>/dev/null || true
pulseaudio --kill || true
kill %1 %2 2>/dev/null || true

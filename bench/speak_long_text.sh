#!/usr/bin/env bash
# First sound and peak memory of sivra-speak (flite, voice rms) on runs of
# words with no punctuation at all (a vocabulary list), 2 KB to 20 KB: the
# helper cuts such runs at word ends into pieces of about a breath, so the
# first sound and the memory should not grow with the text.
# Sound goes to a file through ALSA; nothing is played.
# Usage: bench/speak_long_text.sh [BUILD_DIR]
set -euo pipefail
BUILD=${1:-build}
HELPER=$(realpath "$BUILD/app/sivra/sivra-speak")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"; kill "${pid:-0}" 2>/dev/null || true' EXIT
export HOME=$WORK PULSE_SERVER=unix:$WORK/no-pulse
printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' "$WORK/sound.raw" \
    >"$HOME/.asoundrc"

words() { # about $1 bytes of words, no punctuation
    local text="" i=0
    while [ ${#text} -lt "$1" ]; do text+="vocabulary word number $i "; i=$((i + 1)); done
    printf '%s' "$text"
}

printf '%-10s %16s %14s\n' "text" "first sound ms" "peak RSS KiB"
# 12 bytes: a short sentence, the anchor (the voice loads on the first request).
for size in 12 2300 9200 20000; do
    : >"$WORK/sound.raw"
    mkfifo "$WORK/in"
    "$HELPER" <"$WORK/in" >/dev/null 2>&1 &
    pid=$!
    exec 3>"$WORK/in"
    sleep 0.3 # started and idle
    start=$(date +%s%N)
    printf 'speak\t1\trms\t0.95\t%s\n' "$(words $size)" >&3
    while [ ! -s "$WORK/sound.raw" ]; do
        sleep 0.005
        [ $((($(date +%s%N) - start) / 1000000)) -lt 30000 ] || break
    done
    first=$((($(date +%s%N) - start) / 1000000))
    sleep 1
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    printf '%-10s %16s %14s\n' "$size B" "$first" "$peak"
    exec 3>&-
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$WORK/in"
done

#!/usr/bin/env bash
# Speech on the real binary, auto-speak on: the words are painted at once
# and the popup stays usable whatever the speech server does (a stand-in
# that never answers), and real speech reaches the sound output (ALSA's
# file plugin) from the default flite voice and from the real
# speech-dispatcher with espeak-ng, after a lookup and after 🔊.
# Prints the figures.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
export SIVRA_EVENT_LOG=$E2E_ROOT/events
SOUND=$E2E_ROOT/sound.raw
# Sound goes to a file; no sound server is asked.
cat >"$HOME/.asoundrc" <<ALSA
pcm.!default { type file; slave.pcm "null"; file "$SOUND"; format "raw" }
ALSA
export PULSE_SERVER=unix:$E2E_ROOT/no-pulse
# speech-dispatcher's own settings: espeak-ng, played through ALSA.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<SPEECHD
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
SPEECHD

use_voice() {
    printf '{"autoSpeak":true,"hotkey":"CmdOrCtrl+Shift+D","voice":"%s","speechRate":0.95}' "$1" \
        >"$XDG_DATA_HOME/SIVRA/sivra.settings.json"
}
words() { grep -cF '"event":"words"' "$SIVRA_EVENT_LOG" 2>/dev/null || true; }
# The loudest 16-bit sample heard so far.
loudest() {
    [ -s "$SOUND" ] || { echo 0; return; }
    od -An -v -td2 -w2 "$SOUND" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
heard() { [ "$(loudest)" -gt 1000 ]; }
start_sivra() {
    : >"$SIVRA_EVENT_LOG"
    "$SIVRA" 2>>"$E2E_ROOT/err" &
    SIVRA_PID=$!
    E2E_PIDS+=($SIVRA_PID)
    wait_for window_visible || fail "window not shown"
    sleep 0.5
}
stop_sivra() {
    kill "$SIVRA_PID"
    wait_for process_gone "$SIVRA_PID" || fail "sivra did not end"
    wait_for sh -c '! pgrep -x sivra-speak >/dev/null' || fail "the helper outlived sivra"
}
# Selects TEXT, presses the hotkey, and prints the milliseconds until the
# words were painted.
look_up() {
    local before start
    before=$(words)
    printf '%s' "$1" | xclip -selection primary -i >/dev/null 2>&1
    wait_for sh -c "test \"\$(xclip -selection primary -o)\" = '$1'"
    start=$(date +%s%N)
    xdotool key ctrl+shift+d
    wait_for sh -c "[ \$(grep -cF '\"event\":\"words\"' '$SIVRA_EVENT_LOG') -gt $before ]" ||
        fail "no words painted for '$1'"
    echo $(( ($(date +%s%N) - start) / 1000000 ))
}

echo "-- a speech server that never answers holds nothing up"
"$FAKE_SPEECH" "$E2E_ROOT/silent.sock" silent >"$E2E_ROOT/silent.log" &
E2E_PIDS+=($!)
wait_for test -S "$E2E_ROOT/silent.sock" || fail "stand-in speech server did not start"
export SPEECHD_ADDRESS=unix_socket:$E2E_ROOT/silent.sock
use_voice speech-dispatcher
start_sivra
first=$(look_up "The first lookup after start.")
second=$(look_up "A second lookup while the helper hangs.")
grep -qF 'TEXT' "$E2E_ROOT/silent.log" && fail "the silent server was sent text before it answered"
sleep 4.5 # past the helper's answer limit: it is killed
third=$(look_up "A third lookup once the helper was stopped.")
[ "$(pgrep -cx sivra-speak || true)" -le 1 ] || fail "helpers pile up: $(pgrep -cx sivra-speak)"
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
xdotool key ctrl+shift+d
wait_for window_visible || fail "the hotkey did not bring the popup back"
mkdir -p "$SIVRA_ARTIFACTS"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/speech-silent-server.png"
stop_sivra
unset SPEECHD_ADDRESS
echo "figures: hotkey -> words painted with a hung speech server: $first, $second, $third ms"

echo "-- the voice is given the words the IPA line shows for numbers and abbreviations"
"$FAKE_SPEECH" "$E2E_ROOT/said.sock" answers >"$E2E_ROOT/said.log" &
E2E_PIDS+=($!)
wait_for test -S "$E2E_ROOT/said.sock" || fail "stand-in speech server did not start"
export SPEECHD_ADDRESS=unix_socket:$E2E_ROOT/said.sock
use_voice speech-dispatcher
start_sivra
said_text="Dr. Lee sees you at 6pm on 12/25 in room 1204."
look_up "$said_text" >/dev/null
wait_for grep -qF 'TEXT ' "$E2E_ROOT/said.log" || fail "the speech server was given no text"
spoken=$(sed -n 's/^TEXT //p' "$E2E_ROOT/said.log" | tr '\n' ' ')
# What the IPA line is made from, token by token, from the same engine.
shown=$("$SIVRA_IPA" --jsonl "$said_text" | sed -n 's/.*"said":"\([^"]*\)".*/\1/p')
[ -n "$shown" ] || fail "the IPA line read no token as spoken words"
while IFS= read -r words; do
    case "$spoken" in *"$words"*) ;; *) fail "the voice was not given '$words' (given: $spoken)" ;; esac
done <<<"$shown"
case "$spoken" in *"6pm"* | *"12/25"* | *"Dr."*) fail "the voice was given the text as written: $spoken" ;; esac
stop_sivra
unset SPEECHD_ADDRESS
echo "figures: given to the voice: $spoken"

echo "-- the default voice (flite rms) is heard after a lookup and after 🔊"
use_voice rms
start_sivra
start=$(date +%s%N)
look_up "Please close the door." >/dev/null
wait_for heard || fail "no sound after the lookup (loudest sample $(loudest))"
flite_ms=$(( ($(date +%s%N) - start) / 1000000 ))
: >"$SOUND"
click_in_main 80 317
wait_for heard || fail "no sound after 🔊 (loudest sample $(loudest))"
stop_sivra
echo "figures: hotkey -> sound written (rms, first lookup after start): $flite_ms ms"

echo "-- the real speech-dispatcher with espeak-ng is heard"
: >"$SOUND"
use_voice speech-dispatcher
start_sivra
start=$(date +%s%N)
look_up "They lead the team." >/dev/null
for _ in $(seq 400); do heard && break; sleep 0.05; done
heard || fail "no sound from speech-dispatcher (loudest sample $(loudest))"
spd_ms=$(( ($(date +%s%N) - start) / 1000000 ))
stop_sivra
pkill -f "speech-dispatcher.*$XDG_RUNTIME_DIR" || true
echo "figures: hotkey -> sound written (speech-dispatcher, started on demand): $spd_ms ms"
echo "PASS"

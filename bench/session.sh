# The start of the benches that drive the real binary under Xvfb: the
# end-to-end helpers, strict mode, the test authority for the fake service,
# and an X session with a tray. Sourced; RUNS gives the number of runs.
set -euo pipefail
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export TEST_CA_FILE=${TEST_CA_FILE:-$bench_dir/../tests/data/tls/ca.pem}
source "$bench_dir/../tests/e2e/lib.sh"
start_session
start_tray

# With VOICE set (rms, say), auto-speak is on with that voice and the sound
# goes to a file through ALSA, so the benches show what speaking holds up.
speak_with_voice() {
    [ -n "${VOICE:-}" ] || return 0
    printf '{"autoSpeak":true,"hotkey":"CmdOrCtrl+Shift+D","voice":"%s","speechRate":0.95}' "$VOICE" \
        >"$XDG_DATA_HOME/SIVRA/sivra.settings.json"
    printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' \
        "$E2E_ROOT/sound.raw" >"$HOME/.asoundrc"
    export PULSE_SERVER=unix:$E2E_ROOT/no-pulse
}

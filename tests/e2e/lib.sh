# Shared helpers of the end-to-end tests: a private X server with a tray host,
# a private home and runtime folder, and waiting for windows.
# Expects SIVRA (binary) and XHELPER (test X client) in the environment.

set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

E2E_PIDS=()
cleanup() {
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${E2E_ROOT:-}" ] && rm -rf "$E2E_ROOT"
}
trap cleanup EXIT

start_session() {
    E2E_ROOT=$(mktemp -d)
    export HOME=$E2E_ROOT/home XDG_CONFIG_HOME=$E2E_ROOT/home/.config
    export XDG_RUNTIME_DIR=$E2E_ROOT/run XDG_DATA_HOME=$E2E_ROOT/home/.local/share
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/SIVRA"
    chmod 700 "$XDG_RUNTIME_DIR"
    # No speech in tests: auto-speak off, stored as the settings view does.
    printf '{"autoSpeak":false,"hotkey":"CmdOrCtrl+Shift+D"}' >"$XDG_DATA_HOME/SIVRA/sivra.settings.json"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    exec 3>"$E2E_ROOT/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    for _ in $(seq 100); do [ -s "$E2E_ROOT/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$E2E_ROOT/display")"
    [ "$DISPLAY" != ":" ] || fail "Xvfb did not start"
}

# A tray host in the top-left corner, 32 pixels high: the icon sits at 16,16.
start_tray() {
    trayer --edge top --align left --widthtype pixel --width 96 --height 32 \
        --SetDockType true --transparent false >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    sleep 0.5
}

# Starts the loopback fake of the translation function with TEXT=TRANSLATION
# pairs (see fake_translate_main.cpp) and points SIVRA at it.
start_fake_translation() {
    "$FAKE_TRANSLATE" "$@" >"$E2E_ROOT/endpoint" &
    E2E_PIDS+=($!)
    wait_for test -s "$E2E_ROOT/endpoint" || fail "fake translation function did not start"
    TRANSLATE_ENDPOINT=$(head -n1 "$E2E_ROOT/endpoint")
    export TRANSLATE_ENDPOINT TRANSLATE_CA_FILE=$TEST_CA_FILE SUPABASE_ANON_KEY=e2e-key
}

# Waits until `condition` (a command) succeeds, up to about 10 seconds.
wait_for() {
    for _ in $(seq 200); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    return 1
}

# The window "main", not Qt's unmapped client-leader window of the same name.
main_window() { xdotool search --all --name --class '^SIVRA$' 2>/dev/null | head -n1; }
window_visible() { [ -n "$(xdotool search --onlyvisible --name '^SIVRA$' 2>/dev/null)" ]; }
window_hidden() { ! window_visible; }
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# The event log's lines of one event (SIVRA_EVENT_LOG set), the last one,
# and how many there are.
events() { grep -F "\"event\":\"$1\"" "$SIVRA_EVENT_LOG" || true; }
last_event() { events "$1" | tail -n1; }
count_events() { events "$1" | wc -l; }

# Selects `text` (PRIMARY), presses the hotkey as a user would and waits for
# the lookup's result in the event log.
look_up() {
    local before
    before=$(count_events result)
    printf '%s' "$1" | xclip -selection primary -i >/dev/null 2>&1
    sleep 0.2
    xdotool key ctrl+shift+d
    wait_for eval "[ \$(count_events result) -gt $before ]" ||
        fail "no result for $1: $(tail -n3 "$SIVRA_EVENT_LOG")"
}

# Clicks a point of the window "main", given relative to its top-left corner,
# as a user would (XTest), then lets the popup settle.
# A visible window other than the popup, wider than 300 pixels: a dialog.
dialog_window() {
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -gt 300 ] && [ "$w" != "$(main_window)" ] && { echo "$w"; return 0; }
    done
    return 1
}

# Moves the pointer to a point of the window "main", as click_in_main does.
move_in_main() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
    xdotool mousemove $((X + $1)) $((Y + $2))
    sleep 0.2
}

click_in_main() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    sleep 0.5
}

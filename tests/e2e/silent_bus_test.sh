#!/usr/bin/env bash
# A session bus that takes connections and never answers (or answers only
# the authentication) on the real binary: the window is painted and a
# lookup's words are shown at once, the bus is named on standard error, and
# the command line's lookup with the key in the settings file ends in
# seconds, not after the keyring's half-minute waits.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
mkdir -p "$SIVRA_ARTIFACTS"
export SIVRA_EVENT_LOG=$E2E_ROOT/events
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

for manner in silent auth-only; do
    echo "-- a bus that is $manner"
    "$STAND_IN_BUS" "$E2E_ROOT/bus-$manner" $manner &
    E2E_PIDS+=($!)
    wait_for test -S "$E2E_ROOT/bus-$manner" || fail "stand-in bus did not start"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_ROOT/bus-$manner
    : >"$SIVRA_EVENT_LOG"
    start=$(date +%s%N)
    "$SIVRA" 2>"$E2E_ROOT/err" &
    pid=$!
    E2E_PIDS+=($pid)
    wait_for window_visible || fail "no window within 10 s: $(cat "$E2E_ROOT/err")"
    shown=$(ms_since "$start")
    printf 'Hello world' | xclip -selection primary -i
    start=$(date +%s%N)
    xdotool key ctrl+shift+d
    wait_for grep -qF '"event":"words"' "$SIVRA_EVENT_LOG" || fail "no words: $(cat "$E2E_ROOT/err")"
    words=$(ms_since "$start")
    echo "figures ($manner bus): start -> window $shown ms, hotkey -> words $words ms"
    grep -qF '会话总线没有响应' "$E2E_ROOT/err" || fail "the silent bus was not named: $(cat "$E2E_ROOT/err")"
    sleep 0.3
    import -window "$(main_window)" "$SIVRA_ARTIFACTS/silent-bus-$manner.png"
    xdotool key Escape
    wait_for window_hidden || fail "Escape did not hide the popup"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done

echo "-- sivra lookup with the key in the settings file"
mkdir -p "$XDG_CONFIG_HOME/SIVRA"
printf 'TRANSLATE_PROVIDER=baidu\nTRANSLATE_APP_ID=2015063000000001\nTRANSLATE_API_KEY=secret\n' \
    >"$XDG_CONFIG_HOME/SIVRA/sivra.conf"
# Nothing listens at the service's stand-in address: the request fails at once.
export SIVRA_SERVICE_BASE=https://127.0.0.1:9
start=$(date +%s%N)
timeout 20 "$SIVRA" lookup Hello >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" || fail "sivra lookup: $(cat "$E2E_ROOT/err")"
took=$(ms_since "$start")
grep -qF '"englishText":"Hello"' "$E2E_ROOT/out" || fail "no result: $(cat "$E2E_ROOT/out")"
grep -qF '"kind":"unreachable"' "$E2E_ROOT/out" || fail "not sent with the file's key: $(cat "$E2E_ROOT/out")"
echo "figures: sivra lookup with a silent bus: $took ms"
[ "$took" -lt 15000 ] || fail "sivra lookup took $took ms"
echo "PASS"

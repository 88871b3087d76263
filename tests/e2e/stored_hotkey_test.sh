#!/usr/bin/env bash
# A hotkey chosen in the settings survives restarts: the stored one works
# after a start, the default does not; the recorder (driven by real keys)
# replaces it, and the new one works after the next start.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
# A translation service that refuses at once: no set-up hint moves the bar.
export TRANSLATE_PROVIDER=libretranslate TRANSLATE_BASE_URL=http://127.0.0.1:9
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"
settings=$XDG_DATA_HOME/SIVRA/sivra.settings.json
printf '{"hotkey":"Alt+F5","autoSpeak":false,"launchAtLogin":false}' >"$settings"

selections() { grep -cF '"event":"selection"' "$SIVRA_EVENT_LOG" || true; }
has_events() { [ "$(selections)" -ge "$1" ]; }
start_sivra() {
    "$SIVRA" 2>"$E2E_ROOT/err" &
    pid=$!
    E2E_PIDS+=($pid)
    wait_for window_visible || fail "window not shown at start"
}
stop_sivra() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
select_primary() {
    printf '%s' "$1" | xclip -selection primary -i
    wait_for sh -c "[ \"\$(xclip -selection primary -o)\" = '$1' ]" || fail "xclip failed"
}
# Presses `keys` with `text` selected; expects `want` selection events in all.
press_expecting() {
    select_primary "$2"
    xdotool key "$1"
    if [ "$3" = none ]; then
        sleep 1
        [ "$(selections)" = "$4" ] || fail "$1 started a lookup"
    else
        wait_for has_events "$4" || fail "$1 did nothing"
    fi
}

echo "-- a stored Alt+F5 works after a start; Ctrl+Shift+D does not"
start_sivra
sleep 0.5
press_expecting ctrl+shift+d "default key" none 0
press_expecting alt+F5 "stored key" some 1

echo "-- and again after a restart"
stop_sivra
start_sivra
sleep 0.5
press_expecting alt+F5 "stored again" some 2
press_expecting ctrl+shift+d "default again" none 2
[ -s "$E2E_ROOT/err" ] && fail "unexpected standard error: $(cat "$E2E_ROOT/err")"

echo "-- the recorder, reached through the menu, replaces it; the choice survives a restart"
click_in_main 375 317 # ⋯ 更多
click_in_main 310 267 # 🔧 设置
click_in_main 375 81  # the hotkey button
xdotool key alt+F6
wait_for grep -q '"hotkey":"Alt+F6"' "$settings" || fail "the recorder did not store Alt+F6: $(cat "$settings")"
press_expecting alt+F6 "recorded key" some 3
stop_sivra
start_sivra
sleep 0.5
press_expecting alt+F6 "recorded after restart" some 4
press_expecting alt+F5 "the old choice" none 4

echo "-- another program holding Ctrl+Shift+D is no fault when another key is chosen"
stop_sivra
"$XHELPER" grab >"$E2E_ROOT/grab" &
E2E_PIDS+=($!)
wait_for grep -q grabbed "$E2E_ROOT/grab" || fail "helper could not grab"
start_sivra
press_expecting alt+F6 "chosen key beside a held default" some 5
[ -s "$E2E_ROOT/err" ] && fail "unexpected standard error: $(cat "$E2E_ROOT/err")"
echo "PASS"

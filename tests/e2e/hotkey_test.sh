#!/usr/bin/env bash
# The hotkey-to-event road under Xvfb: PRIMARY, NumLock, clipboard fallback,
# white space, held keys, a hotkey taken by another program, and copy mode.
# What the page received is read from the SIVRA_EVENT_LOG file.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"

# Only the selection events: the page also logs each result it shows.
selections() { grep -F '"event":"selection"' "$SIVRA_EVENT_LOG" || true; }
events() { selections | wc -l; }
has_events() { [ "$(events)" -ge "$1" ]; }
last_payload() { selections | tail -n1; }
expect_payload() {
    local want="{\"event\":\"selection\",\"payload\":\"$1\"}"
    [ "$(last_payload)" = "$want" ] || fail "page got $(last_payload), expected $want"
}
# xclip's background child claims the selection a moment after the command
# returns: wait until the new text is what the selection serves.
set_selection() {
    printf '%b' "$2" | xclip -selection "$1" -i
    wait_for sh -c "xclip -selection $1 -o | cmp -s - '$E2E_ROOT/want'" ||
        fail "xclip did not take the $1 selection"
}
select_primary() {
    printf '%b' "$1" >"$E2E_ROOT/want"
    set_selection primary "$1"
}
set_clipboard() {
    printf '%b' "$1" >"$E2E_ROOT/want"
    set_selection clipboard "$1"
}
hide_window() {
    "$XHELPER" close "$(main_window)"
    wait_for window_hidden || fail "window not hidden"
}

"$SIVRA" 2>"$E2E_ROOT/err" &
pid=$!
E2E_PIDS+=($pid)
wait_for window_visible || fail "window not shown at start"
hide_window
[ -s "$E2E_ROOT/err" ] && fail "unexpected standard error: $(cat "$E2E_ROOT/err")"

echo "-- PRIMARY is captured as selected, and the window comes forward"
select_primary '  hello world\n'
xdotool key ctrl+shift+d
wait_for has_events 1 || fail "no event after the hotkey"
expect_payload '  hello world\n'
wait_for grep -qF '\"englishText\":\"hello world\"' "$SIVRA_EVENT_LOG" || fail "the lookup did not trim"
window_visible || fail "window not shown"

echo "-- with NumLock on"
hide_window
xdotool key Num_Lock
select_primary 'num lock on'
xdotool key ctrl+shift+d
wait_for has_events 2 || fail "hotkey ignored with NumLock on"
expect_payload "num lock on"
xdotool key Num_Lock

echo "-- empty PRIMARY falls back to the clipboard"
select_primary ''
set_clipboard 'from the clipboard'
xdotool key ctrl+shift+d
wait_for has_events 3 || fail "clipboard text not captured"
expect_payload "from the clipboard"

echo "-- only white space: nothing happens"
hide_window
select_primary '  \n\t \n'
xdotool key ctrl+shift+d
sleep 1
[ "$(events)" = 3 ] || fail "white space produced an event"
window_hidden || fail "white space showed the window"

echo "-- a held key captures once; its release starts nothing"
select_primary 'held down'
xdotool keydown ctrl+shift+d
sleep 1.2
[ "$(events)" = 4 ] || fail "expected one capture while held, got $(($(events) - 3))"
xdotool keyup d shift ctrl
sleep 0.6
[ "$(events)" = 4 ] || fail "the release started a capture"
expect_payload "held down"

echo "-- a hotkey held by another program is reported on standard error"
kill "$pid"
wait "$pid" 2>/dev/null || true
"$XHELPER" grab >"$E2E_ROOT/grab" &
E2E_PIDS+=($!)
wait_for grep -q grabbed "$E2E_ROOT/grab" || fail "helper could not grab"
"$SIVRA" 2>"$E2E_ROOT/err2" &
pid=$!
E2E_PIDS+=($pid)
wait_for window_visible || fail "window not shown"
wait_for grep -q '^\[SIVRA\] 全局热键注册失败（可能已被占用）: .' "$E2E_ROOT/err2" ||
    fail "no registration failure line: $(cat "$E2E_ROOT/err2")"
kill -0 "$pid" || fail "the program did not run on without a hotkey"
kill "$pid" "${E2E_PIDS[-2]}"
wait "$pid" 2>/dev/null || true

echo "-- copy mode: the copy shortcut reaches the focused window once Shift is up"
: >"$SIVRA_EVENT_LOG"
CAPTURE_MODE=copy "$SIVRA" 2>"$E2E_ROOT/err3" &
pid=$!
E2E_PIDS+=($pid)
wait_for window_visible || fail "window not shown"
hide_window
select_primary 'not this one'
"$COPY_SOURCE" 'copied words' &
E2E_PIDS+=($!)
wait_for xdotool search --onlyvisible --name '^copy-source$' >/dev/null || fail "no source window"
xdotool windowfocus --sync "$(xdotool search --name '^copy-source$' | head -n1)"
xdotool keydown ctrl+shift+d
sleep 0.3
xdotool keyup d shift ctrl
wait_for has_events 1 || fail "copy mode captured nothing"
expect_payload "copied words"
echo "PASS"

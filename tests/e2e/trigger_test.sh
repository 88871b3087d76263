#!/usr/bin/env bash
# `sivra trigger` on the real binary: it does what the hotkey does through the
# running copy; with no copy running it says so and exits 1; a process of
# another user cannot trigger this user's copy.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"
selections() { grep -cF '"event":"selection"' "$SIVRA_EVENT_LOG" || true; }
has_selection() { [ "$(selections)" -ge 1 ]; }

echo "-- no copy running: exit 1 and a clear line"
"$SIVRA" trigger >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" && fail "trigger without a copy exited 0"
grep -q "SIVRA is not running" "$E2E_ROOT/err" || fail "no clear line: $(cat "$E2E_ROOT/err")"

echo "-- --help and a bad argument"
"$SIVRA" trigger --help >"$E2E_ROOT/help" || fail "trigger --help did not exit 0"
grep -q "Usage: sivra trigger \[--region\]" "$E2E_ROOT/help" || fail "no usage: $(cat "$E2E_ROOT/help")"
status=0
"$SIVRA" trigger --regoin 2>"$E2E_ROOT/bad" || status=$?
[ "$status" = 2 ] || fail "a bad argument ended with status $status, not 2"
grep -q "unknown argument: --regoin" "$E2E_ROOT/bad" || fail "no clear line: $(cat "$E2E_ROOT/bad")"

echo "-- with a copy running: the selection is looked up and the popup comes forward"
"$SIVRA" 2>"$E2E_ROOT/err2" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
"$XHELPER" close "$(main_window)"
wait_for window_hidden || fail "window not hidden"
printf 'triggered words' | xclip -selection primary -i
wait_for sh -c '[ "$(xclip -selection primary -o)" = "triggered words" ]' || fail "xclip"
"$SIVRA" trigger || fail "trigger exited $?"
wait_for has_selection || fail "no selection event after trigger"
grep -qF '"payload":"triggered words"' "$SIVRA_EVENT_LOG" || fail "wrong text: $(cat "$SIVRA_EVENT_LOG")"
wait_for window_visible || fail "popup not brought forward"

echo "-- a plain second launch only shows the popup"
"$XHELPER" close "$(main_window)"
wait_for window_hidden || fail "window not hidden"
"$SIVRA" || fail "second launch exited $?"
wait_for window_visible || fail "second launch did not show the window"
sleep 0.5
[ "$(selections)" = 1 ] || fail "a plain launch started a lookup"

if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    echo "-- another user cannot trigger it"
    chmod 755 "$E2E_ROOT" "$XDG_RUNTIME_DIR" "$(dirname "$SIVRA")"
    status=0
    setpriv --reuid=65534 --regid=65534 --clear-groups env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        "$SIVRA" trigger 2>/dev/null || status=$?
    [ "$status" = 1 ] || fail "a foreign user's trigger ended with status $status, not 1"
    sleep 0.5
    [ "$(selections)" = 1 ] || fail "a foreign user's trigger started a lookup"
    chmod 700 "$XDG_RUNTIME_DIR"
fi
echo "PASS"

#!/usr/bin/env bash
# The tray application end to end under Xvfb: window, close request, tray,
# second launch, stale socket after a crash, quit.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
socket=$XDG_RUNTIME_DIR/com_kestrun_sivradesktop_si.sock

"$SIVRA" >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" &
pid=$!
E2E_PIDS+=($pid)
wait_for window_visible || fail "window not shown at start"
win=$(main_window)

echo "-- the window is 440x340, centred, focused"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 440 ] && [ "$HEIGHT" = 340 ] || fail "size ${WIDTH}x$HEIGHT"
[ "$X" = $(((1280 - 440) / 2)) ] && [ "$Y" = $(((800 - 340) / 2)) ] || fail "position $X,$Y"
wait_for test "$(xdotool getwindowfocus)" = "$win" || fail "window not focused"
[ -S "$socket" ] || fail "no single-instance socket in the runtime folder"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "not kept out of the taskbar"

echo "-- a close request hides the window; the process stays"
"$XHELPER" close "$win"
wait_for window_hidden || fail "close request did not hide the window"
sleep 0.3
kill -0 "$pid" || fail "process ended on a close request"

echo "-- a left click on the tray icon shows it again, without the menu"
xdotool mousemove 16 16 click 1
wait_for window_visible || fail "tray click did not show the window"
sleep 0.5
# Besides the popup only the tray icon itself (a few pixels wide) is shown.
shown=0
for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 48 ] && shown=$((shown + 1))
done
[ "$shown" = 1 ] ||
    fail "a left click opened more than the popup (the menu?)"
xdotool key Escape

echo "-- a second launch hands over, exits 0 and brings the window forward"
"$XHELPER" close "$win"
wait_for window_hidden || fail "window not hidden"
timeout 10 "$SIVRA" >"$E2E_ROOT/out2" 2>&1 || fail "second launch exited $?"
wait_for window_visible || fail "second launch did not show the window"
[ "$(xdotool search --all --name --class '^SIVRA$' | wc -l)" = 1 ] ||
    fail "second copy made a window"

echo "-- a crash leaves the socket; the next start cleans it up"
kill -9 "$pid"
wait_for process_gone "$pid" || fail "kill -9 failed"
[ -S "$socket" ] || fail "expected a stale socket after kill -9"
wait_for window_hidden || fail "window of the killed copy still shown"
"$SIVRA" >"$E2E_ROOT/out3" 2>"$E2E_ROOT/err3" &
pid=$!
E2E_PIDS+=($pid)
wait_for window_visible || fail "start after a crash failed: $(cat "$E2E_ROOT/err3")"
kill -0 "$pid" || fail "new copy ended"

echo "-- the tray menu's quit item exits 0"
sleep 0.5
xdotool mousemove 16 16 click 3
sleep 0.5
xdotool key Up Return # 退出 SIVRA, the last item
wait_for process_gone "$pid" || fail "quit did not end the process"
wait "$pid" && status=0 || status=$?
[ "$status" = 0 ] || fail "quit exited $status"
[ -S "$socket" ] && fail "socket left after a clean exit"
[ -s "$E2E_ROOT/out" ] && fail "something was written to standard output"
echo "PASS"

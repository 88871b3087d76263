#!/usr/bin/env bash
# A selection owner that never answers and 300 `sivra trigger`s in quick
# succession: SIVRA waits on the owner with one capture at a time, so its
# threads stay few and other programs can still connect to the display; once
# the owner goes, a press looks the selection up again.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"
"$SIVRA" 2>"$E2E_ROOT/err" &
SIVRA_PID=$!
E2E_PIDS+=($SIVRA_PID)
wait_for window_visible || fail "window not shown"
sleep 0.5
threads_before=$(ls "/proc/$SIVRA_PID/task" | wc -l)

"$XHELPER" silent-primary >"$E2E_ROOT/owner" &
OWNER=$!
E2E_PIDS+=($OWNER)
wait_for grep -q owned "$E2E_ROOT/owner" || fail "could not own PRIMARY"

peak=0
triggers=()
for i in $(seq 300); do
    "$SIVRA" trigger >/dev/null 2>&1 &
    triggers+=($!)
    if ((i % 20 == 0)); then
        wait "${triggers[@]}" || true
        triggers=()
        n=$(ls "/proc/$SIVRA_PID/task" | wc -l)
        ((n > peak)) && peak=$n
    fi
done
for _ in $(seq 10); do
    n=$(ls "/proc/$SIVRA_PID/task" | wc -l)
    ((n > peak)) && peak=$n
    sleep 0.1
done
echo "figures: threads before $threads_before, at most $peak during 300 triggers"
((peak <= threads_before + 3)) || fail "threads grew from $threads_before to $peak"
xdpyinfo >/dev/null 2>&1 || fail "another client could not connect to the display"

kill "$OWNER"
printf 'after the flood' | xclip -selection primary -i >/dev/null 2>&1
sleep 2.5 # the capture waiting on the silent owner gives up
"$SIVRA" trigger >/dev/null 2>&1
wait_for grep -qF '"payload":"after the flood"' "$SIVRA_EVENT_LOG" ||
    fail "a press after the flood did not look the selection up"
echo "PASS"

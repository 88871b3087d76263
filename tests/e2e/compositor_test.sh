#!/usr/bin/env bash
# The card's shape follows the compositor as it starts and stops: square and
# filling the window without one (no black corners), round with one. Prints
# how long each change took to show.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
mkdir -p "$SIVRA_ARTIFACTS"

export SIVRA_EVENT_LOG=$E2E_ROOT/events.jsonl
SIVRA_APPEARANCE=light "$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
sleep 0.8

# The colour of a pixel as the screen shows it, DX,DY from the window's
# top-left corner.
pixel() {
    eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
    import -window root -crop "1x1+$((X + $1))+$((Y + $2))" +repage -depth 8 txt:- 2>/dev/null |
        tail -n1 | grep -o '#[0-9A-F]\{6\}'
}
corner() { pixel 0 0; }
# A round card leaves its corner to what lies behind the window, as the
# pixel just left of it shows: black where nothing composites (Xvfb's root),
# and whatever the compositor paints for a root without a picture (picom
# paints grey). A square card draws its own border there.
square() { [ "$(corner)" != "$(pixel -1 0)" ]; }
round() { ! square; }
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
# A compositor starting under a sanitizer build on a loaded machine may take
# longer than wait_for's ten seconds: up to thirty here.
wait_long() { wait_for "$@" || wait_for "$@" || wait_for "$@"; }

square || fail "without a compositor the card is not square: corner $(corner)"

echo "-- a compositor starts"
start=$(date +%s%N)
# When it fails, say which side did: the compositor (its log, whether it
# runs), SIVRA (whether it was told) or the screen.
start_picom() {
    picom --backend xrender >>"$E2E_ROOT/picom.log" 2>&1 &
    cpid=$!
    E2E_PIDS+=($cpid)
}
told_round() { last_event appearance | grep -q round; }
why_square() {
    local alive=no
    ! kill -0 "$cpid" 2>/dev/null || alive=yes
    echo "corner $(corner), beside it $(pixel -1 0); picom running: $alive; SIVRA's last appearance: $(last_event appearance)"
    tail -n5 "$E2E_ROOT/picom.log"
}
start_picom
# A compositor that dies in its first moments is the machine's fault, not
# SIVRA's: it gets one more start.
if ! wait_for told_round && process_gone "$cpid"; then
    echo "picom exited at start; once more: $(tail -n3 "$E2E_ROOT/picom.log")"
    start_picom
fi
wait_long round || { import -window root "$SIVRA_ARTIFACTS/compositor-stayed-square.png"; fail "the card stayed square with a compositor: $(why_square)"; }
rounded=$(ms_since "$start")
import -window root "$SIVRA_ARTIFACTS/compositor-started.png"

echo "-- the compositor stops"
start=$(date +%s%N)
kill "$cpid"
wait "$cpid" 2>/dev/null || true
wait_long square || fail "black corners stayed after the compositor stopped: $(corner)"
squared=$(ms_since "$start")
import -window root "$SIVRA_ARTIFACTS/compositor-stopped.png"
echo "figures: card round $rounded ms after the compositor started (including its start), square $squared ms after it stopped"
echo "PASS"

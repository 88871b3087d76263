#!/usr/bin/env bash
# The card's shape follows the compositor as it starts and stops: square and
# filling the window without one (no black corners), round with one. Prints
# how long each change took to show.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
mkdir -p "$SIVRA_ARTIFACTS"

SIVRA_APPEARANCE=light "$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
sleep 0.8

# The colour of the window's top-left pixel, as the screen shows it.
corner() {
    eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
    import -window root -crop "1x1+${X}+${Y}" +repage -depth 8 txt:- 2>/dev/null |
        tail -n1 | grep -o '#[0-9A-F]\{6\}'
}
# Xvfb's root is black: a round card's corner shows it through the compositor,
# and without one a round card would paint it black; a square card draws
# its own border there.
square() { [ "$(corner)" != '#000000' ]; }
round() { ! square; }
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
# A compositor starting under a sanitizer build on a loaded machine may take
# longer than wait_for's ten seconds: up to thirty here.
wait_long() { wait_for "$@" || wait_for "$@" || wait_for "$@"; }

square || fail "without a compositor the card is not square: corner $(corner)"

echo "-- a compositor starts"
start=$(date +%s%N)
picom --backend xrender >/dev/null 2>&1 &
cpid=$!
E2E_PIDS+=($cpid)
wait_long round || fail "the card stayed square with a compositor"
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

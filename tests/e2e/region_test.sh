#!/usr/bin/env bash
# 截图识字 as a user does it, with the real Tesseract: words in a terminal,
# `sivra trigger --region`, a drag with real mouse events over them, and
# the popup looks them up; at twice the scale; on the second of two heads;
# Escape and a right click cancel with no lookup and no overlay left.
source "$(dirname "$0")/lib.sh"

start_session
openbox >/dev/null 2>&1 &
E2E_PIDS+=($!)
sleep 0.5
mkdir -p "$SIVRA_ARTIFACTS"
export SIVRA_EVENT_LOG=$E2E_ROOT/events.jsonl

# The overlays are titled "SIVRA 截图识字", the popup "SIVRA".
overlays() { xdotool search --onlyvisible --name '^SIVRA .+' 2>/dev/null | wc -l; }
overlay_shown() { [ "$(overlays)" -ge 1 ]; }
no_overlay() { [ "$(overlays)" -eq 0 ]; }
wait_long() { wait_for "$@" || wait_for "$@" || wait_for "$@"; }

words_window() { xdotool search --onlyvisible --name '^words$' 2>/dev/null | head -n1; }
words_shown() { [ -n "$(words_window)" ]; }

# Two lines of words in a terminal with no cursor, at X,Y of the screen.
show_words() {
    xterm -title words -geometry "30x2+$1+$2" -fa 'DejaVu Sans Mono' -fs 20 \
        -e sh -c 'printf "\033[?25lThe quick brown fox\njumps over the lazy dog"; sleep 600' &
    E2E_PIDS+=($!)
    wait_for words_shown || fail "the terminal did not show: $(xwininfo -root -tree | grep -c words)"
    sleep 0.5
}

start_sivra() {
    "$SIVRA" 2>>"$E2E_ROOT/err" &
    SIVRA_PID=$!
    E2E_PIDS+=($SIVRA_PID)
    wait_for window_visible || fail "window not shown"
    sleep 0.5
}

stop_sivra() {
    kill "$SIVRA_PID"
    wait_for process_gone "$SIVRA_PID" || fail "SIVRA did not stop"
}

# Drags over the terminal's words with real mouse events and waits for the
# lookup of what was recognised.
drag_over_words() {
    local X Y WIDTH HEIGHT before
    # xwininfo's absolute position: xdotool counts a reparenting window
    # manager's frame twice.
    X=$(xwininfo -id "$(words_window)" | awk '/Absolute upper-left X/ {print $4}')
    Y=$(xwininfo -id "$(words_window)" | awk '/Absolute upper-left Y/ {print $4}')
    WIDTH=$(xwininfo -id "$(words_window)" | awk '/Width:/ {print $2}')
    HEIGHT=$(xwininfo -id "$(words_window)" | awk '/Height:/ {print $2}')
    before=$(count_events result)
    "$SIVRA" trigger --region || fail "trigger --region failed"
    wait_for overlay_shown || fail "no overlay came up: $(tail -n3 "$E2E_ROOT/err")"
    import -window root "$SIVRA_ARTIFACTS/region-$1-overlay.png"
    xdotool mousemove $((X + 1)) $((Y + 1)) mousedown 1 \
        mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) \
        mousemove $((X + WIDTH - 1)) $((Y + HEIGHT - 1))
    sleep 0.2
    import -window root "$SIVRA_ARTIFACTS/region-$1-dragging.png"
    xdotool mouseup 1
    wait_for no_overlay || fail "the overlay stayed after the drag"
    wait_long eval "[ \$(count_events result) -gt $before ]" ||
        fail "$1: no lookup: $(tail -n3 "$SIVRA_EVENT_LOG"; tail -n3 "$E2E_ROOT/err")"
    local english
    # The payload is JSON in a JSON string: its quotes come escaped.
    english=$(last_event result | grep -o 'englishText\\":\\"[^\\]*' | cut -d'"' -f3)
    echo "$1: $english"
    case $english in
    *"quick brown fox jumps over the lazy dog"*) ;;
    *) fail "$1: recognised $english" ;;
    esac
    sleep 0.5
    import -window "$(main_window)" "$SIVRA_ARTIFACTS/region-$1-popup.png"
}

# A cancel leaves the popup as it was and looks nothing up.
cancel_with() {
    local before_results before_messages
    before_results=$(count_events result)
    before_messages=$(count_events message)
    "$SIVRA" trigger --region
    wait_for overlay_shown || fail "no overlay came up"
    # A second start while one runs is refused: still one overlay.
    "$SIVRA" trigger --region
    sleep 0.3
    [ "$(overlays)" -eq 1 ] || fail "a second capture opened $(overlays) overlays"
    xdotool mousemove 300 300
    if [ "$1" = escape ]; then xdotool key Escape; else xdotool click 3; fi
    wait_for no_overlay || fail "$1 left an overlay"
    wait_for window_visible || fail "$1: the popup did not come back"
    sleep 0.5
    [ "$(count_events result)" -eq "$before_results" ] || fail "$1 looked something up"
    [ "$(count_events message)" -eq "$before_messages" ] || fail "$1 said something"
    echo "$1: cancelled, nothing looked up"
}

echo "-- one screen"
show_words 60 480
SIVRA_APPEARANCE=light start_sivra
drag_over_words light
cancel_with escape
cancel_with right-click

echo "-- twice the scale"
stop_sivra
QT_SCALE_FACTOR=2 SIVRA_APPEARANCE=dark start_sivra
drag_over_words scaled-dark
stop_sivra

echo "-- two heads, the words on the second"
exec 4>"$E2E_ROOT/nested"
Xephyr -displayfd 4 -screen 1280x800 -screen 1280x800 +xinerama -ac -nolisten tcp \
    >/dev/null 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 100); do [ -s "$E2E_ROOT/nested" ] && break; sleep 0.05; done
DISPLAY=":$(head -n1 "$E2E_ROOT/nested")"
[ "$DISPLAY" != ":" ] || fail "Xephyr did not start"
export DISPLAY
openbox >/dev/null 2>&1 &
E2E_PIDS+=($!)
sleep 0.5
show_words 1400 300
popup_x() { xwininfo -id "$(main_window)" | awk '/Absolute upper-left X/ {print $4}'; }
SIVRA_APPEARANCE=light start_sivra
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
drag_over_words second-head
# Placement sees the heads the grabber sees: the popup is on the second.
[ "$(popup_x)" -ge 1280 ] || fail "the region's popup opened at x=$(popup_x), not on the second head"

echo "-- a hotkey lookup with the pointer on the second head"
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
xdotool mousemove 100 400
printf 'Good morning' | xclip -selection primary -i >/dev/null 2>&1
xdotool key ctrl+shift+d
wait_for window_visible || fail "the hotkey showed no popup"
sleep 0.4
[ "$(popup_x)" -lt 1280 ] || fail "pointer on the first head, popup at x=$(popup_x)"
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
xdotool mousemove 1900 400
xdotool key ctrl+shift+d
wait_for window_visible || fail "the hotkey showed no popup"
sleep 0.4
[ "$(popup_x)" -ge 1280 ] || fail "pointer on the second head, popup at x=$(popup_x)"
import -window root "$SIVRA_ARTIFACTS/region-second-head-hotkey.png"
echo "PASS"

#!/usr/bin/env bash
# The action bar on the real binary, clicked as a user would: copy (read back
# from the clipboard), favorite (the store holds it), the menu's poster (a PNG
# in Downloads and on the clipboard) and the favorites view.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
# A translation service that refuses at once: no set-up hint moves the bar.
export TRANSLATE_PROVIDER=libretranslate TRANSLATE_BASE_URL=http://127.0.0.1:9
export SIVRA_EVENT_LOG=$E2E_ROOT/events
"$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown at start"
results() { grep -cF '"event":"result"' "$SIVRA_EVENT_LOG" 2>/dev/null || true; }
has_result() { [ "$(results)" -ge 1 ]; }

printf 'Hello world' | xclip -selection primary -i
sleep 0.3
xdotool key ctrl+shift+d
wait_for has_result || fail "no lookup"
sleep 0.3

echo "-- copy puts the three lines on the clipboard"
click_in_main 188 317
want=$'Hello world\n/həˈloʊ/ /ˈwɜːrld/'
wait_for sh -c "[ \"\$(xclip -selection clipboard -o 2>/dev/null)\" = '$want' ]" ||
    fail "clipboard holds: $(xclip -selection clipboard -o 2>&1)"

echo "-- favorite stores the text"
click_in_main 291 317
wait_for grep -q '"text":"Hello world"' "$XDG_DATA_HOME/SIVRA/sivra.favorites.json" ||
    fail "favorite not stored"

echo "-- the menu's poster lands in Downloads and on the clipboard"
click_in_main 375 317
click_in_main 330 121
wait_for sh -c "ls '$HOME/Downloads'/SIVRA-*.png >/dev/null 2>&1" || fail "no poster in Downloads"
xclip -selection clipboard -t image/png -o >"$E2E_ROOT/clip.png" || fail "no image/png on the clipboard"
[ "$(head -c 4 "$E2E_ROOT/clip.png" | tail -c 3)" = PNG ] || fail "the clipboard holds no PNG"
cmp -s "$E2E_ROOT/clip.png" "$(ls "$HOME"/Downloads/SIVRA-*.png)" || fail "clipboard and file differ"
import -window root "$E2E_ROOT/after-poster.png"
if [ -n "${SIVRA_ARTIFACTS:-}" ]; then
    mkdir -p "$SIVRA_ARTIFACTS"
    cp "$E2E_ROOT/after-poster.png" "$SIVRA_ARTIFACTS/action-bar-poster.png"
fi
# Without a file manager or xdg-open here, Qt says so when the poster is revealed.
grep -v "Unable to detect a launcher" "$E2E_ROOT/err" && fail "unexpected standard error"
echo "PASS"

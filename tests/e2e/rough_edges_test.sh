#!/usr/bin/env bash
# On the real binary under openbox: the window manager cannot resize the
# popup (its size hints fix 440 x 340), Escape closes the open ⋯ menu before
# it hides the popup, and the tray menu's items bring the popup up on the
# view they name. Screenshots go to $SIVRA_ARTIFACTS.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
openbox >/dev/null 2>&1 &
E2E_PIDS+=($!)
sleep 0.5
mkdir -p "$SIVRA_ARTIFACTS"
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"
"$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
sleep 0.5

size() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
    echo "${WIDTH}x$HEIGHT"
}

echo "-- the window manager's resize is refused"
hints=$(xprop -id "$(main_window)" WM_NORMAL_HINTS)
grep -q 'minimum size: 440 by 340' <<<"$hints" || fail "no minimum size hint: $hints"
grep -q 'maximum size: 440 by 340' <<<"$hints" || fail "no maximum size hint: $hints"
xdotool windowsize "$(main_window)" 640 490
sleep 0.5
[ "$(size)" = 440x340 ] || fail "resized to $(size)"
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
xdotool key ctrl+shift+d
printf 'Hello world' | xclip -selection primary -i >/dev/null 2>&1
sleep 0.3
xdotool key ctrl+shift+d
wait_for window_visible || fail "the popup did not come back"
sleep 0.5
[ "$(size)" = 440x340 ] || fail "after hide and show: $(size)"

echo "-- Escape closes the menu first"
wait_for grep -qF '"event":"words"' "$SIVRA_EVENT_LOG" || fail "no lookup"
sleep 0.3
import -window "$(main_window)" "$E2E_ROOT/closed.png"
click_in_main 375 317 # ⋯ 更多
import -window "$(main_window)" "$SIVRA_ARTIFACTS/rough-edges-menu-open.png"
# Whether two screenshots differ in more than MIN pixels (default: more than
# a hover or a message line; the open menu covers tens of thousands).
changed() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" -gt "${3:-10000}" ]; }
changed "$E2E_ROOT/closed.png" "$SIVRA_ARTIFACTS/rough-edges-menu-open.png" || fail "⋯ opened nothing"
xdotool key Escape
sleep 0.4
window_visible || fail "the first Escape hid the popup"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/rough-edges-after-escape.png"; cp "$SIVRA_ARTIFACTS/rough-edges-after-escape.png" "$E2E_ROOT/after-escape.png"; cp "$E2E_ROOT/closed.png" "$SIVRA_ARTIFACTS/rough-edges-closed.png"
changed "$E2E_ROOT/closed.png" "$E2E_ROOT/after-escape.png" && fail "the menu is still open"
xdotool key Escape
wait_for window_hidden || fail "the second Escape did not hide the popup"

echo "-- the tray menu: 显示 SIVRA, 我的收藏, 设置 (after 截图识字, 历史记录, 暂停记录历史)"
tray_item() { # the item's place in the menu, from 1
    xdotool mousemove 16 16 click 3
    sleep 0.6
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}
tray_item 1
wait_for window_visible || fail "显示 SIVRA did not show the popup"
import -window "$(main_window)" "$E2E_ROOT/shown.png"
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
tray_item 3
wait_for window_visible || fail "我的收藏 did not show the popup"
sleep 0.3
import -window "$(main_window)" "$SIVRA_ARTIFACTS/rough-edges-tray-favorites.png"
changed "$E2E_ROOT/shown.png" "$SIVRA_ARTIFACTS/rough-edges-tray-favorites.png" 1000 ||
    fail "我的收藏 showed the lookup view"
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
tray_item 6
wait_for window_visible || fail "设置 did not show the popup"
sleep 0.3
import -window "$(main_window)" "$SIVRA_ARTIFACTS/rough-edges-tray-settings.png"
changed "$SIVRA_ARTIFACTS/rough-edges-tray-favorites.png" "$SIVRA_ARTIFACTS/rough-edges-tray-settings.png" 1000 ||
    fail "设置 showed the favorites"

echo "-- the first click on ⋯ right after the tray shows the popup opens the menu"
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
xdotool mousemove 16 16 click 1
wait_for window_visible || fail "the tray did not show the popup"
click_in_main 395 25 # ← 返回, from the settings to the lookup view
import -window "$(main_window)" "$E2E_ROOT/lookup-again.png"
for i in 1 2 3 4; do
    xdotool key Escape
    wait_for window_hidden || fail "Escape did not hide the popup"
    xdotool mousemove 16 16 click 1
    wait_for window_visible || fail "the tray did not show the popup"
    click_in_main 375 317 # ⋯ 更多, at once
    import -window "$(main_window)" "$E2E_ROOT/more$i.png"
    changed "$E2E_ROOT/lookup-again.png" "$E2E_ROOT/more$i.png" || fail "try $i: ⋯ opened nothing"
    xdotool key Escape # closes the menu
done
echo "PASS"

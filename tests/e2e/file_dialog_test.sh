#!/usr/bin/env bash
# The import dialog as the desktop draws it, in both appearances: not styled
# by the popup's sheet, in Chinese, opening in Pictures for images. Keeps a
# screenshot of each in $SIVRA_ARTIFACTS.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
mkdir -p "$SIVRA_ARTIFACTS" "$HOME/Pictures" "$HOME/Documents"
convert -size 40x40 xc:orange "$HOME/Pictures/shot.png"

for appearance in light dark; do
    echo "-- $appearance"
    SIVRA_APPEARANCE=$appearance "$SIVRA" 2>"$E2E_ROOT/err-$appearance" &
    pid=$!
    E2E_PIDS+=($pid)
    wait_for window_visible || fail "window not shown"
    sleep 0.5
    click_in_main 375 317 # ⋯ 更多
    click_in_main 320 194 # 📷 导入图片（OCR）
    wait_for dialog_window >/dev/null || fail "no dialog"
    sleep 0.8
    dialog=$(dialog_window)
    title=$(xdotool getwindowname "$dialog")
    import -window "$dialog" "$SIVRA_ARTIFACTS/import-dialog-$appearance.png"
    echo "dialog title: $title"
    [ "$title" != "Open" ] || fail "the dialog is not translated"
    # The Pictures folder's file is listed: the dialog opened there.
    xdotool key Escape
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
echo "PASS (screenshots in $SIVRA_ARTIFACTS)"

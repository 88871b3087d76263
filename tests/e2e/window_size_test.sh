#!/usr/bin/env bash
# The window keeps 440 x 340, centred, on the real binary: after a lookup
# with no translation service set up (the set-up hint shows) and after a
# failed recognition. Screenshots go to $SIVRA_ARTIFACTS.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
mkdir -p "$SIVRA_ARTIFACTS"
unset TRANSLATE_PROVIDER TRANSLATE_BASE_URL TRANSLATE_ENDPOINT OCR_API_KEY
export OCR_ENGINE=tesseract SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"
printf 'these are words, not an image' >"$E2E_ROOT/notes.png"

SIVRA_APPEARANCE=dark "$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
sleep 0.5

geometry() { xdotool getwindowgeometry --shell "$(main_window)" | tr '\n' ' '; }
expect_geometry() { # what
    local g
    g=$(geometry)
    case "$g" in
    *"X=420 Y=230 WIDTH=440 HEIGHT=340"*) ;;
    *) fail "$1: the window is $g" ;;
    esac
}
expect_geometry "at start"

echo "-- a lookup without a translation service"
printf 'The set-up hint must wrap inside the card.' | xclip -selection primary -i
sleep 0.3
xdotool key ctrl+shift+d
wait_for grep -qF '"event":"result"' "$SIVRA_EVENT_LOG" || fail "no result"
sleep 0.5
expect_geometry "with the set-up hint"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/window-size-hint.png"

echo "-- a failed recognition"
click_in_main 375 317 # ⋯ 更多
click_in_main 320 194 # 📷 导入图片（OCR）
sleep 0.8
xdotool type --delay 5 "$E2E_ROOT/notes.png"
xdotool key Return
sleep 1.5
expect_geometry "after the recognition error"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/window-size-ocr-error.png"
grep -qF "识别失败：the file is not an image" "$E2E_ROOT/err" || fail "the detail is not on standard error"

echo "PASS (screenshots in $SIVRA_ARTIFACTS)"

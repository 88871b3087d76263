#!/usr/bin/env bash
# A new user's first minute on the real binary, in both looks, under openbox
# and picom, with no translation service chosen and no sound to be had: the
# way to set a service up stays clickable under the result seconds later and
# opens the services page; the page's open service list is readable; a saved
# service translates the result already on screen; a Chinese selection whose
# English step the service refuses says that step failed; 试听 pressed twice
# says twice why nothing is heard. Screenshots go to $SIVRA_ARTIFACTS.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
openbox >/dev/null 2>&1 &
E2E_PIDS+=($!)
picom --backend xrender >/dev/null 2>&1 &
E2E_PIDS+=($!)
sleep 0.5
mkdir -p "$SIVRA_ARTIFACTS"

# No sound: ALSA's default is a card that does not exist, and no sound
# server answers.
printf 'pcm.!default { type hw; card 99 }\n' >"$HOME/.asoundrc"
export PULSE_SERVER=unix:$E2E_ROOT/no-pulse
"$FAKE_TRANSLATE" --mymemory "Good morning. How are you?=早上好。你好吗？" \
    "Hello world=你好，世界" "今天天气很好=!quota" >"$E2E_ROOT/origin" &
E2E_PIDS+=($!)
wait_for test -s "$E2E_ROOT/origin" || fail "MyMemory stand-in did not start"
export SIVRA_SERVICE_BASE=$(head -n1 "$E2E_ROOT/origin") TRANSLATE_CA_FILE=$TEST_CA_FILE
export SIVRA_EVENT_LOG=$E2E_ROOT/events


shoot() {
    import -window "$(main_window)" "$SIVRA_ARTIFACTS/first-minute-$1.png"
    echo "$SIVRA_ARTIFACTS/first-minute-$1.png"
}

# "MEAN MAX MIN" of a region's grey levels (0 to 1).
grey_levels() {
    convert "$1" -crop "$2" +repage -colorspace Gray \
        -format '%[fx:mean] %[fx:maxima] %[fx:minima]' info:
}

for mode in light dark; do
    echo "== $mode"
    rm -rf "$XDG_CONFIG_HOME/SIVRA"
    : >"$SIVRA_EVENT_LOG"
    SIVRA_APPEARANCE=$mode "$SIVRA" 2>"$E2E_ROOT/err-$mode" &
    pid=$!
    E2E_PIDS+=($pid)
    wait_for window_visible || fail "window not shown"
    sleep 0.6

    echo "-- without a service or sound, the set-up link stays under the result"
    look_up "Hello world"
    last_event translationLine | grep -qF '未设置翻译服务' || fail "$(last_event translationLine)"
    sleep 3
    last_event state | grep -qF '设置翻译服务 ›' || fail "the link went: $(last_event state)"
    shot=$(shoot "$mode-3s-later")
    # The link is drawn in the accent's text colour in the state line's band
    # (darker in the light look, for 4.5:1 on white).
    link='#F2682C'
    [ "$mode" != light ] || link='#C2410C'
    accent=$(convert "$shot" -crop 440x24+0+258 +repage -fuzz 12% -fill white -opaque "$link" \
        -fuzz 0 -fill black +opaque white -format '%[fx:mean*w*h]' info:)
    [ "${accent%.*}" -gt 20 ] || fail "no accent-coloured link in the state line ($accent px)"

    echo "-- the line opens the services page"
    click_in_main 220 270
    shoot "$mode-services" >/dev/null

    echo "-- the open service list is readable"
    click_in_main 115 68
    eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
    import -window root "$E2E_ROOT/root.png"
    cp "$E2E_ROOT/root.png" "$SIVRA_ARTIFACTS/first-minute-$mode-service-list.png"
    read -r mean max min <<<"$(grey_levels "$E2E_ROOT/root.png" "200x300+$((X + 20))+$((Y + 80))")"
    echo "list grey levels: mean $mean, brightest $max, darkest $min"
    if [ $mode = dark ]; then
        awk -v m="$mean" -v x="$max" 'BEGIN { exit !(m < 0.35 && x > 0.8) }' ||
            fail "dark list unreadable: mean $mean, brightest $max"
    else
        awk -v m="$mean" -v n="$min" 'BEGIN { exit !(m > 0.65 && n < 0.3) }' ||
            fail "light list unreadable: mean $mean, darkest $min"
    fi
    xdotool key Escape
    sleep 0.4
    window_visible || fail "Escape on the open list hid the popup"

    echo "-- a saved service translates the result already on screen"
    click_in_main 72 163 # 测试
    wait_for eval "events services | grep -qF '测试成功'" || fail "no test result: $(events services)"
    before=$(count_events result)
    click_in_main 186 163 # 保存
    wait_for eval "[ \$(count_events result) -gt $before ]" ||
        fail "the shown result was not translated again"
    last_event translationLine | grep -qF '你好，世界' || fail "$(last_event translationLine)"
    [ -z "$(last_event state | sed 's/.*"payload":"//; s/"}$//')" ] || fail "state kept: $(last_event state)"
    shoot "$mode-saved" >/dev/null
    click_in_main 398 25 # ← 返回

    echo "-- a refused step into English is said as such"
    look_up "今天天气很好"
    last_event result | grep -qF '\"english\":{\"kind\":\"quotaUsed\"' ||
        fail "no English-step failure: $(last_event result)"
    last_event translationLine | grep -qF '译成英文失败：免费额度或余额已用完' ||
        fail "$(last_event translationLine)"
    shoot "$mode-english-refused" >/dev/null

    echo "-- 试听 twice without sound says why twice"
    click_in_main 380 312 # ⋯ 更多
    click_in_main 320 267 # 设置
    before=$(events message | grep -cF '无法朗读' || true)
    click_in_main 363 235 # 试听
    wait_for eval "[ \$(events message | grep -cF '无法朗读') -gt $before ]" ||
        fail "the first 试听 said nothing: $(events message)"
    shoot "$mode-speech-failure" >/dev/null
    sleep 3
    click_in_main 363 235
    wait_for eval "[ \$(events message | grep -cF '无法朗读') -gt $((before + 1)) ]" ||
        fail "the second 试听 said nothing: $(events message)"

    echo "-- hidden and shown again"
    xdotool key Escape
    wait_for window_hidden || fail "Escape did not hide the popup"
    xdotool key ctrl+shift+d
    wait_for window_visible || fail "the hotkey did not bring the popup back"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
echo "PASS"

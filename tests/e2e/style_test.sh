#!/usr/bin/env bash
# The popup's look on the real binary, light and dark, with and without a
# compositor: screenshots kept in $SIVRA_ARTIFACTS, and the colour tokens
# found where they belong (card, brand, key cap, IPA, error line).
source "$(dirname "$0")/lib.sh"

start_session
start_tray
mkdir -p "$SIVRA_ARTIFACTS"
export TRANSLATE_PROVIDER=libretranslate TRANSLATE_BASE_URL=http://127.0.0.1:9
export SIVRA_EVENT_LOG=$E2E_ROOT/events

# How many pixels of the window's screenshot have exactly this colour.
count() { convert "$1" -depth 8 txt:- | grep -ci " $2 " || true; }
expect_colour() { # file colour what
    [ "$(count "$1" "$2")" -gt 0 ] || fail "$3 ($2) not found in $(basename "$1")"
}
shoot() { # name
    local win
    win=$(main_window)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$SIVRA_ARTIFACTS/$1.png"
    echo "$SIVRA_ARTIFACTS/$1.png"
}
results() { grep -c '"event":"result"' "$SIVRA_EVENT_LOG" 2>/dev/null || true; }
has_result() { [ "$(results)" -ge 1 ]; }

for mode in light dark; do
    # Text in the accent and the error colour is darker in the light look,
    # so that it reads at 4.5:1 on white.
    if [ $mode = light ]; then
        bg='#FFFFFF' soft='#FFF2EA' accent_text='#C2410C' error='#D70015'
    else
        bg='#1C1C1E' soft='#3A2416' accent_text='#F2682C' error='#FF6961'
    fi
    for compositor in none picom; do
        echo "-- $mode, compositor: $compositor"
        : >"$SIVRA_EVENT_LOG"
        cpid=""
        if [ $compositor = picom ]; then
            picom --backend xrender >/dev/null 2>&1 &
            cpid=$!
            E2E_PIDS+=($cpid)
            sleep 0.5
        fi
        SIVRA_APPEARANCE=$mode "$SIVRA" 2>"$E2E_ROOT/err" &
        pid=$!
        E2E_PIDS+=($pid)
        wait_for window_visible || fail "window not shown"
        sleep 0.8
        empty=$(shoot "style-$mode-$compositor-empty")
        expect_colour "$empty" "$bg" "card background"
        expect_colour "$empty" "$accent_text" "brand and key cap text"
        expect_colour "$empty" "$soft" "key cap background"
        if [ $compositor = none ]; then
            [ "$(count "$empty" '#000000')" = 0 ] || fail "black pixels without a compositor"
        fi

        printf 'Hello world' | xclip -selection primary -i
        sleep 0.3
        xdotool key ctrl+shift+d
        wait_for has_result || fail "no result"
        sleep 0.6
        result=$(shoot "style-$mode-$compositor-result")
        expect_colour "$result" "$accent_text" "IPA"
        expect_colour "$result" "$error" "translation error line"
        if [ $compositor = picom ]; then
            # The menu over the result, then the settings and favorites views.
            click_in_main 375 312
            shoot "style-$mode-menu" >/dev/null
            click_in_main 310 267
            shoot "style-$mode-settings" >/dev/null
            click_in_main 410 22
            click_in_main 375 312
            click_in_main 310 153
            shoot "style-$mode-favorites" >/dev/null
        fi
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        [ -n "$cpid" ] && { kill "$cpid"; wait "$cpid" 2>/dev/null || true; }
    done
done
echo "PASS"

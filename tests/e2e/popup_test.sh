#!/usr/bin/env bash
# The whole road on the real binary: a PRIMARY selection and the hotkey give
# a popup with the words, their IPA and the translation from a loopback fake
# of the translation function. Screenshots go to $SIVRA_ARTIFACTS.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
mkdir -p "$SIVRA_ARTIFACTS"
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"

start_fake_translation 'Hello, world!=你好，世界！' '你好=Hello' 'Hello=你好' \
    'The hills are alive. Zorblyfloop!=群山充满生机。'

# The idle release comes soon here, so the later lookups run on pages
# given back and mapped again.
SIVRA_IDLE_RELEASE_MS=1500 "$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
"$XHELPER" close "$(main_window)"
wait_for window_hidden || fail "window not hidden"

results() { grep -F '"event":"result"' "$SIVRA_EVENT_LOG" || true; }
has_results() { [ "$(results | wc -l)" -ge "$1" ]; }
shown() { results | tail -n1; }

echo "-- English: words with IPA and the Chinese translation"
printf 'Hello, world!' | xclip -selection primary -i
wait_for sh -c 'test "$(xclip -selection primary -o)" = "Hello, world!"'
xdotool key ctrl+shift+d
wait_for has_results 1 || fail "no result shown: $(cat "$E2E_ROOT/err")"
window_visible || fail "window not shown"
for want in '/həˈloʊ/' '/ˈwɜːrld/' '\"translation\":\"你好，世界！\"'; do
    shown | grep -qF "$want" || fail "result lacks $want: $(shown)"
done
sleep 0.3
import -window "$(main_window)" "$SIVRA_ARTIFACTS/popup-english.png"

echo "-- Chinese: translated to English first, with its source line"
printf '你好' | xclip -selection primary -i
wait_for sh -c 'test "$(xclip -selection primary -o)" = "你好"'
xdotool key ctrl+shift+d
wait_for has_results 2 || fail "no second result"
for want in '\"englishText\":\"Hello\"' '\"translatedFrom\":\"你好\"' '/həˈloʊ/'; do
    shown | grep -qF "$want" || fail "result lacks $want: $(shown)"
done
sleep 0.3
import -window "$(main_window)" "$SIVRA_ARTIFACTS/popup-chinese.png"
colours=$(identify -format '%k' "$SIVRA_ARTIFACTS/popup-chinese.png")
[ "$colours" -gt 20 ] || fail "the screenshot looks blank ($colours colours)"
echo "-- Running text: a sentence's last word from the lexicon, an unknown word from the model"
printf 'The hills are alive. Zorblyfloop!' | xclip -selection primary -i
wait_for sh -c 'test "$(xclip -selection primary -o)" = "The hills are alive. Zorblyfloop!"'
xdotool key ctrl+shift+d
wait_for has_results 3 || fail "no third result"
for want in '\"raw\":\"alive.\",\"clean\":\"alive.\",\"phonetic\":\"/əˈlaɪv/\"' \
    '\"phonetic\":\"/ˈhɪlz/\"'; do
    shown | grep -qF "$want" || fail "result lacks $want: $(shown)"
done
unknown=$(shown | grep -o 'Zorblyfloop!\\",\\"clean\\":\\"zorblyfloop\\",\\"phonetic\\":\\"[^\\]*')
[ "$(printf '%s' "$unknown" | grep -o 'ˈ' | wc -l)" -eq 1 ] || fail "unknown word not by the model: $unknown"
sleep 0.3
import -window "$(main_window)" "$SIVRA_ARTIFACTS/popup-running-text.png"

echo "-- Rested: the read-only pages given back, the same lookup gives the same result"
released() { [ "$(count_events memoryReleased)" -ge "$1" ]; }
before=$(count_events memoryReleased)
wait_for released $((before + 1)) || fail "no idle release"
bytes=$(last_event memoryReleased | grep -o '"payload":"[0-9]*' | grep -o '[0-9]*$')
[ "$bytes" -gt $((4 * 1024 * 1024)) ] || fail "the idle release gave back only $bytes bytes"
first=$(results | head -n1)
printf 'Hello, world!' | xclip -selection primary -i
wait_for sh -c 'test "$(xclip -selection primary -o)" = "Hello, world!"'
xdotool key ctrl+shift+d
wait_for has_results 4 || fail "no result after the idle release: $(tail -n3 "$E2E_ROOT/err")"
[ "$(shown)" = "$first" ] || fail "after the idle release: $(shown), before: $first"
echo "PASS (screenshots in $SIVRA_ARTIFACTS)"

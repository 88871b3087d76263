#!/usr/bin/env bash
# The words need no network: with a translation service that answers after
# 5 s, the words and their IPA are on screen at once, with the translation
# line pending, and the translation fills in later. Prints the figures.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
mkdir -p "$SIVRA_ARTIFACTS"
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"

start_fake_translation 'Slow service, quick words.=慢服务，快单词。@5000'

"$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
sleep 0.5

count() { grep -cF "\"event\":\"$1\"" "$SIVRA_EVENT_LOG" || true; }
has() { [ "$(count "$1")" -ge 1 ]; }

printf 'Slow service, quick words.' | xclip -selection primary -i
wait_for sh -c 'test "$(xclip -selection primary -o)" = "Slow service, quick words."'
start=$(date +%s%N)
xdotool key ctrl+shift+d
wait_for has words || fail "no words shown"
words_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$(count result)" = 0 ] || fail "the translation came before the words were shown"
grep -F '"event":"words"' "$SIVRA_EVENT_LOG" | grep -qF '/ˈkwɪk/' || fail "the words lack their IPA"
sleep 0.3
import -window "$(main_window)" "$SIVRA_ARTIFACTS/words-first-pending.png"
[ "$(count result)" = 0 ] || fail "the translation did not wait for the slow service"

for _ in $(seq 160); do has result && break; sleep 0.05; done
has result || fail "the translation never filled in"
result_ms=$(( ($(date +%s%N) - start) / 1000000 ))
grep -F '"event":"result"' "$SIVRA_EVENT_LOG" | grep -qF '慢服务，快单词。' || fail "wrong translation"
sleep 0.3
import -window "$(main_window)" "$SIVRA_ARTIFACTS/words-first-translated.png"
echo "figures: hotkey -> words shown $words_ms ms; -> translation $result_ms ms (the service takes 5 s)"
echo "PASS"

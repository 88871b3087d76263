#!/usr/bin/env bash
# Two lookups on the real binary, the first answered 5 s late: the newer one
# stays shown, the older one is dropped when it ends.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"
start_fake_translation 'slow one=慢@5000' 'fast two=快'

"$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
results() { grep -F '"event":"result"' "$SIVRA_EVENT_LOG" || true; }
select_and_press() {
    printf '%s' "$1" | xclip -selection primary -i
    wait_for sh -c "test \"\$(xclip -selection primary -o)\" = '$1'" || fail "xclip"
    xdotool key ctrl+shift+d
}

echo "-- slow one, then fast two a second later"
select_and_press "slow one"
sleep 1
select_and_press "fast two"
shows_fast() { results | grep -qF 'englishText\":\"fast two'; }
wait_for shows_fast || fail "fast two not shown: $(results)"
sleep 5.5
grep -qF '"payload":"slow one"' "$SIVRA_EVENT_LOG" || fail "the slow lookup never started"
[ "$(results | wc -l)" = 1 ] || fail "the older lookup replaced the newer: $(results)"
results | grep -qF '快' || fail "fast two lacks its translation"
echo "PASS"

#!/usr/bin/env bash
# Hotkey -> words on the screen (X Damage), the first press after a start
# against the presses after it: RUNS starts (default 7), each pressed
# PRESSES times (default 6) with SETTLE_MS (default 1000) of rest before
# each press, so the first press comes a second after the window mapped, as
# a user's would at the earliest. The translation service takes 5 s, so the
# figure is the words alone. CLOSED=1 closes the popup before each press,
# as a user does between look-ups, so each press shows it again; openbox
# manages the windows then. VOICE=rms (or another voice) turns auto-speak on,
# sound going to a file through ALSA. Reports the medians.
#
#   SIVRA=build/app/sivra/sivra HOTKEY_PAINT=build/bench/hotkey_paint \
#   FAKE_TRANSLATE=build/tests/support/fake_translate_server bench/first_press.sh
source "$(dirname "$0")/session.sh"
runs=${RUNS:-7}
presses=${PRESSES:-6}
export SIVRA_EVENT_LOG=$E2E_ROOT/events
start_fake_translation 'Slow service, quick words.=慢服务，快单词。@5000'
speak_with_voice
close=
if [ -n "${CLOSED:-}" ]; then
    openbox >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    close=close
fi
printf 'Slow service, quick words.' >"$E2E_ROOT/selection"
xclip -selection primary -i "$E2E_ROOT/selection"
wait_for sh -c "xclip -selection primary -o | cmp -s - '$E2E_ROOT/selection'"

has_window() { [ -n "$(main_window)" ]; }
: >"$E2E_ROOT/first"
: >"$E2E_ROOT/later"
for run in $(seq "$runs"); do
    : >"$SIVRA_EVENT_LOG"
    "$SIVRA" 2>"$E2E_ROOT/err" &
    pid=$!
    wait_for has_window || fail "no window in run $run"
    "$HOTKEY_PAINT" "$(main_window)" "$SIVRA_EVENT_LOG" "$presses" "${SETTLE_MS:-1000}" $close \
        >"$E2E_ROOT/times" || fail "run $run: $(cat "$E2E_ROOT/err")"
    head -n1 "$E2E_ROOT/times" >>"$E2E_ROOT/first"
    tail -n+2 "$E2E_ROOT/times" >>"$E2E_ROOT/later"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
median() { sort -n "$1" | awk '{ t[NR] = $1 } END { printf "median %.1f ms (min %.1f, max %.1f, %d presses)", t[int((NR + 1) / 2)], t[1], t[NR], NR }'; }
echo "hotkey -> words on the screen, first press after start: $(median "$E2E_ROOT/first")"
echo "hotkey -> words on the screen, later presses:           $(median "$E2E_ROOT/later")"

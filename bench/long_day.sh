#!/usr/bin/env bash
# A long day of use: the real tray app under Xvfb, 10,000 entries already in
# its history, history on, auto-speak on (sound to a file), driven through
# LOOKUPS (default 1,000) hotkey lookups of distinct texts with real key
# events; RSS, threads and open files of the process at start (idle, after
# the first paint), after 100 and at the end, and at start and at the end
# once it has rested (the idle release: the freed heap and the read-only
# segments' pages given back; its wait is 5 s here, a minute for users).
# The translation service is the loopback fake, answering every text.
#
#   SIVRA=build/app/sivra/sivra XHELPER=build/tests/e2e/sivra_xhelper \
#   FAKE_TRANSLATE=build/tests/support/fake_translate_server \
#   HISTORY_WRITER=build/tests/services/sivra_history_writer bench/long_day.sh
source "$(dirname "$0")/session.sh"
lookups=${LOOKUPS:-1000}
writer=${HISTORY_WRITER:-build/tests/services/sivra_history_writer}
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"

# 10,000 entries written by the store's own code, before the app starts.
"$writer" "$XDG_DATA_HOME/SIVRA/sivra-history.sqlite" 10000 >"$E2E_ROOT/writer" &
writer_pid=$!
wait_for grep -q recorded "$E2E_ROOT/writer" || fail "history writer did not finish"
kill -9 "$writer_pid"
wait "$writer_pid" 2>/dev/null || true

start_fake_translation
VOICE=${VOICE:-rms} speak_with_voice
export SIVRA_IDLE_RELEASE_MS=5000
"$SIVRA" 2>"$E2E_ROOT/err" &
pid=$!
E2E_PIDS+=($pid)
wait_for window_visible || fail "window not shown"
sleep 2

# RSS, and of it the anonymous memory (the heap, the stacks, what was
# written): the rest are files' pages (libraries' code, the program's own
# tables), read again from the file when the system needs the room.
state() { # label
    local rss anonymous threads fds
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    anonymous=$(awk '/^Anonymous:/ { print $2 }' "/proc/$pid/smaps_rollup")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$pid/status")
    fds=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l)
    printf '%-22s RSS %6.1f MiB  anonymous %6.1f MiB  threads %3d  fds %3d\n' \
        "$1" "$(echo "$rss / 1024" | bc -l)" "$(echo "$anonymous / 1024" | bc -l)" "$threads" "$fds"
}
# Waits for the next idle release, then says the state.
rested() { # label
    local before
    before=$(count_events memoryReleased)
    for _ in $(seq 400); do
        [ "$(count_events memoryReleased)" -gt "$before" ] && break
        sleep 0.05
    done
    [ "$(count_events memoryReleased)" -gt "$before" ] || fail "no idle release"
    sleep 0.5
    state "$1"
}
state "idle"
rested "idle, rested"
words=(river light window garden morning letter bridge winter silver candle)
for i in $(seq "$lookups"); do
    before=$(grep -cF '"event":"words"' "$SIVRA_EVENT_LOG" || true)
    printf 'Lookup %d: the %s by the %s.' "$i" "${words[$((i % 10))]}" "${words[$(((i / 10) % 10))]}" |
        xclip -selection primary -i
    xdotool key ctrl+shift+d
    for _ in $(seq 400); do
        [ "$(grep -cF '"event":"words"' "$SIVRA_EVENT_LOG" || true)" -gt "$before" ] && break
        sleep 0.025
    done
    [ "$i" -eq 100 ] && { sleep 1; state "after 100 lookups"; }
done
sleep 2
state "after $lookups lookups"
rested "after $lookups, rested"
kill -0 "$pid" || fail "SIVRA is gone"

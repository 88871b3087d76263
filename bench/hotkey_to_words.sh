#!/usr/bin/env bash
# Hotkey -> words painted, on the real binary under Xvfb with real key
# events, while the translation service takes 5 s: the time from the key
# press until the popup has drawn the words (its "words" event), over RUNS
# presses (default 20). Reports the median and the spread. TEXT_FILE selects
# that file's text instead of a sentence (a 100,000-word selection, say).
# VOICE=rms (or another voice) turns auto-speak on with that voice, sound
# going to a file through ALSA, to show that speaking holds nothing up.
#
#   SIVRA=build/app/sivra/sivra XHELPER=build/tests/e2e/sivra_xhelper \
#   FAKE_TRANSLATE=build/tests/support/fake_translate_server bench/hotkey_to_words.sh
source "$(dirname "$0")/session.sh"
runs=${RUNS:-20}
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"
start_fake_translation 'Slow service, quick words.=慢服务，快单词。@5000'
speak_with_voice
"$SIVRA" 2>"$E2E_ROOT/err" &
E2E_PIDS+=($!)
wait_for window_visible || fail "window not shown"
sleep 0.5
if [ -n "${TEXT_FILE:-}" ]; then
    cp "$TEXT_FILE" "$E2E_ROOT/selection"
else
    printf 'Slow service, quick words.' >"$E2E_ROOT/selection"
fi
xclip -selection primary -i "$E2E_ROOT/selection"
wait_for sh -c "xclip -selection primary -o | cmp -s - '$E2E_ROOT/selection'"

words() { grep -cF '"event":"words"' "$SIVRA_EVENT_LOG" || true; }
times=()
for i in $(seq "$runs"); do
    # A long text is drawn twice (its first screen, then all): let the
    # last press settle, and count from here.
    sleep "${SETTLE:-1}"
    before=$(words)
    start=$(date +%s%N)
    xdotool key ctrl+shift+d
    # Polled without sleeping: the figure is a few milliseconds, and a
    # sleep would be most of it.
    until [ "$(words)" -gt "$before" ]; do
        (($(date +%s%N) - start < 30000000000)) || fail "no words after press $i"
    done
    times+=($((($(date +%s%N) - start) / 1000)))
done
awk -v t="${times[0]}" 'BEGIN { printf "first press after start: %.1f ms\n", t / 1000 }'
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" '
    { t[NR] = $1 / 1000 }
    END { printf "hotkey -> words painted over %d presses: median %.1f ms, min %.1f ms, max %.1f ms\n",
                 n, t[int((n + 1) / 2)], t[1], t[n] }'

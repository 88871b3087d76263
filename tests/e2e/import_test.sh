#!/usr/bin/env bash
# Importing files a user may pick, on the real binary: an 18 MB text file is
# cut to the lookup's 1 MiB cap and shown promptly; a FIFO named like a text
# file is refused at once and the popup keeps answering. Prints the figures
# (time to the result, peak and settled resident memory).
source "$(dirname "$0")/lib.sh"

start_session
start_tray
# A translation service that refuses at once: the figures are SIVRA's own.
export TRANSLATE_PROVIDER=libretranslate TRANSLATE_BASE_URL=http://127.0.0.1:9
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"

big=$E2E_ROOT/big.txt
python3 -c 'import sys; sys.stdout.write(("The quick brown fox jumps over the lazy dog near the riverbank today. " * 280000)[:19000000])' >"$big"
mkfifo "$E2E_ROOT/fifo.txt"

"$SIVRA" 2>"$E2E_ROOT/err" &
pid=$!
E2E_PIDS+=($pid)
wait_for window_visible || fail "window not shown"
sleep 0.5

results() { grep -cF '"event":"result"' "$SIVRA_EVENT_LOG" || true; }
has_results() { [ "$(results)" -ge "$1" ]; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$pid/status"; }
# ⋯ 更多 → 📄 导入文件, then the path typed into the dialog's name field.
import_file() {
    click_in_main 375 317
    click_in_main 320 226
    sleep 0.8
    xdotool type --delay 5 "$1"
    xdotool key Return
}

echo "-- a FIFO named like a text file is refused at once; the popup still answers"
import_file "$E2E_ROOT/fifo.txt"
sleep 0.5
printf 'hello' | xclip -selection primary -i
wait_for sh -c 'test "$(xclip -selection primary -o)" = hello'
xdotool key ctrl+shift+d
wait_for has_results 1 || fail "the popup stopped answering after the FIFO"

echo "-- an 18 MB text file is cut to 1 MiB and shown"
start=$(date +%s%N)
import_file "$big"
wait_for has_results 2 || fail "no result for the large file: $(cat "$E2E_ROOT/err")"
shown=$(( ($(date +%s%N) - start) / 1000000 ))
english=$(grep -F '"event":"result"' "$SIVRA_EVENT_LOG" | tail -n1 |
    python3 -c 'import json,sys; print(len(json.loads(json.loads(sys.stdin.read())["payload"])["englishText"].encode()))')
[ "$english" -le 1048576 ] || fail "the text was not cut: $english bytes"
[ "$english" -gt 1000000 ] || fail "the text was cut too short: $english bytes"
peak=$(peak_kib)

printf 'hello again' | xclip -selection primary -i
wait_for sh -c 'test "$(xclip -selection primary -o)" = "hello again"'
xdotool key ctrl+shift+d
wait_for has_results 3 || fail "no result after the large file"
sleep 1
settled=$(rss_kib)
echo "figures: 18 MB file -> result of $english bytes in $shown ms (including the dialog); peak RSS $((peak / 1024)) MiB, settled $((settled / 1024)) MiB"
echo "PASS"

#!/usr/bin/env bash
# The translation services page on the real binary, a new user's first
# minute: the empty view's link opens the page, 保存 before a test saves and
# says it is untested, 测试 with MyMemory's stand-in shows the Chinese, 保存
# after it puts it in force for the
# next hotkey lookup, and a restart keeps the choice. Screenshots go to
# $SIVRA_ARTIFACTS.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
openbox >/dev/null 2>&1 &
E2E_PIDS+=($!)
sleep 0.5
mkdir -p "$SIVRA_ARTIFACTS"
"$FAKE_TRANSLATE" --mymemory "Good morning. How are you?=早上好。你好吗？" \
    "Hello world=你好，世界" "Thank you=谢谢" >"$E2E_ROOT/origin" &
E2E_PIDS+=($!)
wait_for test -s "$E2E_ROOT/origin" || fail "MyMemory stand-in did not start"
# The stand-in takes MyMemory's place; its certificate is the tests' own.
export SIVRA_SERVICE_BASE=$(head -n1 "$E2E_ROOT/origin") TRANSLATE_CA_FILE=$TEST_CA_FILE
export SIVRA_EVENT_LOG=$E2E_ROOT/events
: >"$SIVRA_EVENT_LOG"
conf=$XDG_CONFIG_HOME/SIVRA/sivra.conf

start_sivra() {
    "$SIVRA" 2>>"$E2E_ROOT/err" &
    SIVRA_PID=$!
    E2E_PIDS+=($SIVRA_PID)
    wait_for window_visible || fail "window not shown"
    sleep 0.6
}

# Looks `text` up by the hotkey, as a user would, and waits for the result.
look_up() {
    printf '%s' "$1" | xclip -selection primary -i >/dev/null 2>&1
    sleep 0.2
    xdotool key ctrl+shift+d
    wait_for eval "grep -F '\"event\":\"result\"' \"\$SIVRA_EVENT_LOG\" | grep -qF '$1'" ||
        fail "no result for $1: $(tail -n3 "$SIVRA_EVENT_LOG")"
}

echo "-- the empty view links to the page"
start_sivra
import -window "$(main_window)" "$SIVRA_ARTIFACTS/services-empty.png"
click_in_main 275 153 # 设置翻译服务 ›
import -window "$(main_window)" "$SIVRA_ARTIFACTS/services-page.png"

echo "-- 保存 before a test saves, and says it is untested"
click_in_main 186 163 # 保存
wait_for grep -qF '还没有测试成功' "$SIVRA_EVENT_LOG" ||
    fail "saving first said: $(grep services "$SIVRA_EVENT_LOG" || true)"
grep -qx 'TRANSLATE_PROVIDER=mymemory' "$conf" || fail "not saved before a test: $(cat "$conf" 2>&1)"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/services-saved-untested.png"

echo "-- 测试 shows the Chinese"
click_in_main 72 163 # 测试
wait_for grep -qF '测试成功：早上好。你好吗？' "$SIVRA_EVENT_LOG" ||
    fail "no test result: $(grep services "$SIVRA_EVENT_LOG" || true)"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/services-tested.png"

echo "-- 保存 puts it in force"
click_in_main 186 163 # 保存
wait_for grep -qF '已保存' "$SIVRA_EVENT_LOG" || fail "not saved"
grep -qx 'TRANSLATE_PROVIDER=mymemory' "$conf" || fail "the file says: $(cat "$conf")"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/services-saved.png"
click_in_main 398 25 # ← 返回
look_up "Hello world"
grep -F '"event":"result"' "$SIVRA_EVENT_LOG" | grep -qF 'translation\":\"你好，世界' ||
    fail "the lookup was not translated: $(grep -F result "$SIVRA_EVENT_LOG"; cat "$E2E_ROOT/err")"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/services-lookup.png"

echo "-- hidden and shown again, then a restart keeps the choice"
xdotool key Escape
wait_for window_hidden || fail "Escape did not hide the popup"
kill "$SIVRA_PID"
wait "$SIVRA_PID" 2>/dev/null || true
start_sivra
look_up "Thank you"
grep -F '"event":"result"' "$SIVRA_EVENT_LOG" | grep -qF 'translation\":\"谢谢' || fail "the restarted popup did not translate"
import -window "$(main_window)" "$SIVRA_ARTIFACTS/services-after-restart.png"

echo "-- sivra services marks it and tests it"
"$SIVRA" services | grep -q '\* mymemory' || fail "sivra services does not mark mymemory"
"$SIVRA" services test | grep -qF '早上好。你好吗？' || fail "sivra services test did not translate"
"$SIVRA" services --help | grep -q 'Usage: sivra services' || fail "sivra services --help"
status=0
"$SIVRA" services bogus 2>"$E2E_ROOT/bad" || status=$?
[ "$status" = 2 ] && grep -q 'unknown argument bogus' "$E2E_ROOT/bad" || fail "a bad argument: $status"
echo "PASS"

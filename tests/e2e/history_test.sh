#!/usr/bin/env bash
# The lookup history and Anki on the real binary, under openbox, in both
# looks: three hotkey lookups survive kill -9; the history view opens from
# the ⋯ menu, searches, opens an entry without asking the service again and
# keeps it with ☆; a cleared history stays empty after a restart; the
# favorites go to Anki as an import file and through a stand-in AnkiConnect,
# which skips them the second time; with no Anki the command says so and
# exits 1. Screenshots go to $SIVRA_ARTIFACTS.
source "$(dirname "$0")/lib.sh"

start_session
start_tray
openbox >/dev/null 2>&1 &
E2E_PIDS+=($!)
sleep 0.3
mkdir -p "$SIVRA_ARTIFACTS"

"$FAKE_TRANSLATE" --mymemory "The cat sat on the mat=猫坐在垫子上" "Good morning=早上好" \
    "Reading is fun=阅读很有趣" >"$E2E_ROOT/origin" 2>"$E2E_ROOT/requests" &
E2E_PIDS+=($!)
wait_for test -s "$E2E_ROOT/origin" || fail "MyMemory stand-in did not start"
export SIVRA_SERVICE_BASE=$(head -n1 "$E2E_ROOT/origin") TRANSLATE_CA_FILE=$TEST_CA_FILE
export TRANSLATE_PROVIDER=mymemory SIVRA_EVENT_LOG=$E2E_ROOT/events

history_lines() { "$SIVRA" history --json | wc -l; }

start_sivra() {
    SIVRA_APPEARANCE=$1 "$SIVRA" 2>>"$E2E_ROOT/err" &
    pid=$!
    E2E_PIDS+=($pid)
    wait_for window_visible || fail "window not shown"
    sleep 0.6
}

shoot() {
    import -window "$(main_window)" "$SIVRA_ARTIFACTS/history-$1.png"
    echo "$SIVRA_ARTIFACTS/history-$1.png"
}

for mode in light dark; do
    echo "== $mode"
    rm -f "$XDG_DATA_HOME"/SIVRA/sivra-history.sqlite* "$XDG_DATA_HOME"/SIVRA/sivra.favorites.json
    : >"$SIVRA_EVENT_LOG"
    start_sivra $mode

    echo "-- three lookups, then kill -9: all three are kept"
    look_up "The cat sat on the mat"
    look_up "Good morning"
    look_up "Reading is fun"
    kill -9 $pid
    wait $pid 2>/dev/null || true
    [ "$(history_lines)" -eq 3 ] || fail "after kill -9: $("$SIVRA" history)"
    "$SIVRA" history --json | head -n1 | grep -qF '"text":"Reading is fun","englishText":"Reading is fun","ipa":"' ||
        fail "newest first, members in order: $("$SIVRA" history --json | head -n1)"
    "$SIVRA" history | grep -qF '猫坐在垫子上' || fail "the plain list lacks a translation"

    echo "-- the view: open from the menu, search, open an entry, keep it"
    start_sivra $mode
    click_in_main 375 317 # ⋯ 更多
    click_in_main 320 57  # 🕘 历史记录
    shoot "$mode-list"
    click_in_main 145 65 # the search field
    xdotool type --delay 40 "cat"
    sleep 0.6
    shot=$(shoot "$mode-search")
    requests_before=$(wc -l <"$E2E_ROOT/requests")
    words_before=$(count_events words)
    click_in_main 100 125 # the one entry found
    wait_for eval "[ \$(count_events words) -gt $words_before ]" || fail "the entry did not open"
    events result | tail -n1 | grep -qF '猫坐在垫子上' || fail "stored translation not shown"
    [ "$(wc -l <"$E2E_ROOT/requests")" -eq "$requests_before" ] ||
        fail "opening a stored entry asked the service again"
    shoot "$mode-opened"
    click_in_main 375 317 # ⋯ 更多
    click_in_main 320 57  # 🕘 历史记录
    click_in_main 355 123 # ☆ of the newest entry
    shoot "$mode-kept"
    # The search stays as it was: the one entry is the cat's.
    grep -qF '"text":"The cat sat on the mat"' "$XDG_DATA_HOME/SIVRA/sivra.favorites.json" ||
        fail "☆ did not keep the entry"
    [ "$("$SIVRA" history --json | grep -c '"count":1')" -eq 3 ] || fail "opening counted as a lookup"

    echo "-- a search typed into a scrolled list shows its match once"
    click_in_main 398 25 # ← 返回
    for text in "Good night" "See you soon" "Have a nice day"; do look_up "$text"; done
    click_in_main 375 317 # ⋯ 更多
    click_in_main 320 57  # 🕘 历史记录
    click_in_main 145 65  # the search field
    xdotool key ctrl+a BackSpace
    sleep 0.6
    move_in_main 200 200
    for _ in 1 2 3 4 5 6; do xdotool click 5; sleep 0.05; done
    sleep 0.3
    click_in_main 145 65
    xdotool type --delay 40 "night"
    wait_for eval "last_event history | grep -qF '找到 1 条'" || fail "no search: $(events history | tail -n2)"
    sleep 0.5
    last_event history | grep -qF '"1 rows, 找到 1 条' || fail "the match twice: $(events history | tail -n3)"
    shoot "$mode-scrolled-search"

    echo "-- the favorites view exports to Anki"
    click_in_main 398 25 # ← 返回
    click_in_main 375 317 # ⋯ 更多
    click_in_main 320 153 # ⭐ 我的收藏
    shoot "$mode-favorites"
    rm -f "$E2E_ROOT/favorites-$mode.txt"
    click_in_main 378 68 # 导出到 Anki…
    wait_for dialog_window >/dev/null || fail "export opened no dialog"
    sleep 0.8
    xdotool key ctrl+a
    xdotool type --delay 20 "$E2E_ROOT/favorites-$mode.txt"
    xdotool key Return
    wait_for test -s "$E2E_ROOT/favorites-$mode.txt" || fail "the favorites were not exported"
    grep -qF 'The cat sat on the mat' "$E2E_ROOT/favorites-$mode.txt" || fail "export: $(cat "$E2E_ROOT/favorites-$mode.txt")"
    kill $pid
    wait $pid 2>/dev/null || true
done

echo "-- Anki: the import file, AnkiConnect, duplicates skipped, no Anki"
"$SIVRA" export anki "$E2E_ROOT/cards.txt" >/dev/null
head -n5 "$E2E_ROOT/cards.txt" | tr '\n' ' ' | grep -qF '#separator:tab #html:true #notetype:Basic #deck:SIVRA #tags:sivra' ||
    fail "headers: $(head -n5 "$E2E_ROOT/cards.txt")"
[ "$(tail -n +6 "$E2E_ROOT/cards.txt" | awk -F'\t' 'NF == 2' | wc -l)" -eq 1 ] || fail "rows: $(cat "$E2E_ROOT/cards.txt")"
"$SIVRA" export anki --history "$E2E_ROOT/history.txt" | grep -qF '6 notes written' || fail "history export"
"$STAND_IN_ANKI" "$E2E_ROOT/anki-port" &
E2E_PIDS+=($!)
wait_for test -s "$E2E_ROOT/anki-port" || fail "stand-in AnkiConnect did not start"
export ANKICONNECT_URL=http://127.0.0.1:$(cat "$E2E_ROOT/anki-port")
"$SIVRA" export anki --connect --history | grep -qF 'added 6, skipped 0' || fail "first send"
"$SIVRA" export anki --connect --history | grep -qF 'added 0, skipped 6' || fail "duplicates not skipped"
"$STAND_IN_ANKI" "$E2E_ROOT/silent-port" silent &
E2E_PIDS+=($!)
wait_for test -s "$E2E_ROOT/silent-port" || fail "silent stand-in did not start"
python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' >"$E2E_ROOT/free-port"
export ANKICONNECT_URL=http://127.0.0.1:$(cat "$E2E_ROOT/free-port")
set +e
"$SIVRA" export anki --connect >"$E2E_ROOT/no-anki-out" 2>"$E2E_ROOT/no-anki"
status=$?
set -e
[ $status -eq 1 ] || fail "no Anki: status $status"
grep -qF 'no Anki answers' "$E2E_ROOT/no-anki" || fail "no Anki: $(cat "$E2E_ROOT/no-anki")"
# Nothing was sent, so no count may pass for a result.
[ ! -s "$E2E_ROOT/no-anki-out" ] || fail "no Anki, yet a result: $(cat "$E2E_ROOT/no-anki-out")"

echo "-- clear: still empty after a restart"
"$SIVRA" history clear >/dev/null
start_sivra light
look_up "Good morning"
[ "$(history_lines)" -eq 1 ] || fail "after clear and one lookup: $("$SIVRA" history)"
"$SIVRA" history clear >/dev/null
kill $pid
wait $pid 2>/dev/null || true
start_sivra light
[ "$(history_lines)" -eq 0 ] || fail "a cleared history came back"
! grep -qaF 'Good morning' "$XDG_DATA_HOME"/SIVRA/sivra-history.sqlite* || fail "cleared text left on disk"
echo "PASS"

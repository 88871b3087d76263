#!/usr/bin/env bash
# Start -> first window mapped, and resident memory once idle, for SIVRA, a
# bare Qt window and the same window with one label of Chinese, all built in
# the same tree, taken in turns in one run under Xvfb. Reports medians over
# RUNS starts (default 15). Further NAME=PROGRAM arguments (an older build,
# say) join the turns.
#
#   SIVRA=build/app/sivra/sivra BARE=build/bench/bare_window \
#   XHELPER=build/tests/e2e/sivra_xhelper bench/startup.sh [NAME=PROGRAM...]
source "$(dirname "$0")/session.sh"
runs=${RUNS:-15}

# One start: the milliseconds until its window maps, then its RSS in KiB
# after a second at rest.
measure() {
    "$XHELPER" wait-map >"$E2E_ROOT/map" &
    local watcher=$!
    wait_for grep -q ready "$E2E_ROOT/map" || fail "map watcher did not start"
    local start
    start=$(date +%s%N)
    "$@" 2>/dev/null &
    local pid=$!
    wait "$watcher"
    local mapped
    mapped=$(tail -n1 "$E2E_ROOT/map")
    sleep 1
    local rss
    rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(((mapped - start) / 1000)) $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The labelled window (built beside the bare one) shows what one label of
# Chinese adds: the floor for any window that draws the popup's text.
labelled=${LABELLED:-$(dirname "$BARE")/labelled_window}
programs=("sivra=$SIVRA" "bare=$BARE" "labelled=$labelled" "$@")
for program in "${programs[@]}"; do : >"$E2E_ROOT/${program%%=*}.txt"; done
for _ in $(seq "$runs"); do
    for program in "${programs[@]}"; do
        measure "${program#*=}" >>"$E2E_ROOT/${program%%=*}.txt"
    done
done
for program in "${programs[@]}"; do
    name=${program%%=*}
    ms=$(awk '{ print $1 / 1000 }' "$E2E_ROOT/$name.txt" | median)
    rss=$(awk '{ print $2 / 1024 }' "$E2E_ROOT/$name.txt" | median)
    printf '%-8s start -> window mapped: median %s ms; idle RSS: median %s MiB (%d runs)\n' \
        "$name" "$ms" "$rss" "$runs"
done

#!/usr/bin/env bash
# Where SIVRA's start goes: each step's end, from the launch, as the
# program marks it with SIVRA_START_TRACE set, and when the X server maps
# its window; medians over RUNS starts (default 15), with a tray host.
#
#   SIVRA=build/app/sivra/sivra XHELPER=build/tests/e2e/sivra_xhelper bench/startup_steps.sh
source "$(dirname "$0")/session.sh"
runs=${RUNS:-15}
: >"$E2E_ROOT/steps"
for _ in $(seq "$runs"); do
    "$XHELPER" wait-map >"$E2E_ROOT/map" &
    watcher=$!
    wait_for grep -q ready "$E2E_ROOT/map" || fail "map watcher did not start"
    start=$(date +%s%N)
    SIVRA_START_TRACE=1 "$SIVRA" 2>"$E2E_ROOT/err" &
    pid=$!
    wait "$watcher"
    sleep 1
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "start mapped $(tail -n1 "$E2E_ROOT/map")" >>"$E2E_ROOT/err"
    grep -E '^start [a-z]+ ' "$E2E_ROOT/err" | sed 's/^start //' |
        awk -v s="$start" '{ printf "%s %.3f\n", $1, ($2 - s) / 1e6 }' >>"$E2E_ROOT/steps"
done
# Steps in the order they end, each with its median time from the launch
# and the median of the run's gap since the step before.
awk '{ at[$1] = at[$1] " " $2; if (!($1 in order)) { order[$1] = n++; name[n - 1] = $1 } }
     END { for (i = 0; i < n; i++) print name[i], at[name[i]] }' "$E2E_ROOT/steps" |
    python3 -c '
import statistics, sys
rows = [(l.split()[0], [float(x) for x in l.split()[1:]]) for l in sys.stdin]
rows.sort(key=lambda r: statistics.median(r[1]))
last = 0.0
print("%-12s %10s %10s" % ("step", "ends at", "takes"))
for name, times in rows:
    m = statistics.median(times)
    print("%-12s %8.1f ms %8.1f ms" % (name, m, m - last))
    last = m
'

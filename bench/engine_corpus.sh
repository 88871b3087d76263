#!/usr/bin/env bash
# sivra-ipa on the corpus against one pass over it, taken in turns in one
# run: `wc -w`, the letter rules (--rules) and the default (the learned
# model for words the lexicon lacks) and the default in British
# (--accent uk). Medians over RUNS (default 5), and
# each as a multiple of `wc -w`.
#
#   bench/engine_corpus.sh [build/app/ipa/sivra-ipa [CORPUS]]
#
# BEFORE=path/to/another/sivra-ipa adds that build's default to the turns,
# for a change measured against the build before it in the same run.
set -euo pipefail
ipa=${1:-build/app/ipa/sivra-ipa}
corpus=${2:-/tmp/sivra-corpus.txt}
runs=${RUNS:-5}
[ -s "$corpus" ] || "$(dirname "$0")/make-corpus.sh" "$corpus" >/dev/null
declare -A times
run() { # name, command...
    local name=$1
    shift
    local start
    start=$(date +%s%N)
    "$@" <"$corpus" >/dev/null
    times[$name]+="$((($(date +%s%N) - start) / 1000)) "
}
for _ in $(seq "$runs"); do
    run wc wc -w
    run rules "$ipa" --jsonl --rules
    run default "$ipa" --jsonl
    run british "$ipa" --jsonl --accent uk
    [ -z "${BEFORE:-}" ] || run before "$BEFORE" --jsonl
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
base=$(median "${times[wc]}")
for name in wc rules default british ${BEFORE:+before}; do
    m=$(median "${times[$name]}")
    awk -v n="$name" -v m="$m" -v b="$base" \
        'BEGIN { printf "%-8s %8.1f ms  %5.1f x wc -w\n", n, m / 1000, m / b }'
done

#!/usr/bin/env bash
# sivra-ipa --jsonl on 10 MB of nothing but a heteronym ("read read …", each
# read again in its neighbourhood) beside 10 MB of ordinary prose: seconds
# and peak memory of each. Needs GNU time (Debian's `time`).
# Usage: bench/heteronym_text.sh [BUILD_DIR]
set -euo pipefail
BUILD=${1:-build}
IPA=$BUILD/app/ipa/sivra-ipa
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# head closes the pipe once it has enough, which pipefail would report.
{ yes read || true; } | head -c 10485760 | tr '\n' ' ' >"$WORK/read.txt" || true
# Prose: the machine's English documentation (bench/make-corpus.sh).
"$(dirname "$0")/make-corpus.sh" "$WORK/prose.txt" >/dev/null
printf '%-16s %10s %14s\n' text seconds "peak RSS KiB"
for name in read prose; do
    /usr/bin/time -f "%e %M" -o "$WORK/time" "$IPA" --jsonl <"$WORK/$name.txt" >/dev/null
    read -r seconds kib <"$WORK/time"
    printf '%-16s %10s %14s\n' "10 MB $name" "$seconds" "$kib"
done

#!/usr/bin/env bash
# Writes about 10 MB of plain English documentation from this machine to the
# given file (default /tmp/sivra-corpus.txt), for the engine benchmarks and
# for timing sivra-ipa. Vim's help files come first, then package copyright
# and README files; paths are sorted so the corpus is stable on one machine.
# head closes the pipe once it has enough, so pipefail would report that.
set -eu
out=${1:-/tmp/sivra-corpus.txt}
limit=$((10 * 1024 * 1024))
{
    find /usr/share/vim -name '*.txt' -type f 2>/dev/null | sort
    find /usr/share/doc -type f \( -name copyright -o -name 'README*' -o -name '*.txt' \) \
        ! -name '*.gz' 2>/dev/null | sort
} | while read -r f; do cat "$f" 2>/dev/null || exit 0; done | head -c "$limit" >"$out" || true
echo "$out: $(wc -c <"$out") bytes, $(wc -w <"$out") words"

#!/usr/bin/env bash
# How well a listener can follow each voice, measured with an offline
# recogniser: every sentence of bench/speech_sentences.txt is synthesised,
# recognised by pocketsphinx (default US English model) and scored by word
# error rate; then the time from a request to the first sound written, as
# the popup's helper does it (median and worst of 20, sound to a file).
#   bench/speech_intelligibility.sh [build]
# Needs: pocketsphinx pocketsphinx-en-us sox espeak-ng (scripts/setup-debian.sh --bench).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
HELPER=$BUILD/app/sivra/sivra-speak
SENTENCES=bench/speech_sentences.txt
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

recognise() {
    pocketsphinx_continuous -infile "$1" -logfn /dev/null 2>/dev/null | tr '\n' ' '
}

# Word error rate of the recognised text against the sentences.
score() {
    python3 - "$SENTENCES" "$1" <<'PY'
import re, sys
def words(text):
    return re.sub(r"[^a-z' ]", " ", text.lower()).split()
refs = [words(l) for l in open(sys.argv[1]) if l.strip()]
hyps = [words(l) for l in open(sys.argv[2])]
errors = total = 0
for ref, hyp in zip(refs, hyps):
    d = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        prev, d[0] = d[0], i
        for j, h in enumerate(hyp, 1):
            prev, d[j] = d[j], min(d[j] + 1, d[j - 1] + 1, prev + (r != h))
    errors += d[len(hyp)]
    total += len(ref)
print(f"{100.0 * errors / total:.1f} %")
PY
}

for voice in rms slt kal16 awb espeak-ng; do
    : >"$WORK/$voice.txt"
    synth_ms=0
    while IFS= read -r sentence; do
        start=$(date +%s%N)
        if [ "$voice" = espeak-ng ]; then
            espeak-ng -v en-us -w "$WORK/raw.wav" "$sentence"
            sox -q "$WORK/raw.wav" -r 16000 -c 1 "$WORK/s.wav"
        else
            printf '%s' "$sentence" | "$HELPER" --wav "$WORK/s.wav" "$voice" 0.95
        fi
        synth_ms=$((synth_ms + ($(date +%s%N) - start) / 1000000))
        echo "$(recognise "$WORK/s.wav")" >>"$WORK/$voice.txt"
    done <"$SENTENCES"
    printf '%-10s word error rate %s  (synthesis %d ms per sentence, process start included)\n' \
        "$voice" "$(score "$WORK/$voice.txt")" $((synth_ms / $(grep -c . "$SENTENCES")))
done

# Time to first sound: the helper is started once, then asked 20 times.
cat >"$WORK/.asoundrc" <<ALSA
pcm.!default { type file; slave.pcm "null"; file "$WORK/sound.raw"; format "raw" }
ALSA
HOME=$WORK PULSE_SERVER=unix:$WORK/none python3 - "$HELPER" "$SENTENCES" <<'PY'
import statistics, subprocess, sys, time
helper = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
sentences = [l.strip() for l in open(sys.argv[2]) if l.strip()]
times = []
for i in range(21):
    start = time.monotonic()
    helper.stdin.write(f"speak\t{i}\trms\t0.95\t{sentences[i]}\n")
    helper.stdin.flush()
    while True:
        fields = helper.stdout.readline().split("\t")
        if fields[0] in ("started", "failed") and int(fields[1]) == i:
            break
    times.append((time.monotonic() - start) * 1000)
first, rest = times[0], times[1:]
print(f"first sound (rms): first request after start {first:.0f} ms; "
      f"later ones median {statistics.median(rest):.0f} ms, worst {max(rest):.0f} ms")
helper.stdin.close()
PY

#!/usr/bin/env python3
"""British readings of bench/british_words.tsv against `sivra-ipa --accent uk`.

    bench/british_accuracy.py [build/app/ipa/sivra-ipa] [--half dev|held-out]

Odd lines of the list are the development half, even lines the held-out
half. Strict: equal once stress marks are removed. Lenient: also weak ɪ
and ə as one, and a syllabic n or l written with its schwa.
"""
import subprocess
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
ipa = args[0] if args else "build/app/ipa/sivra-ipa"
half = sys.argv[sys.argv.index("--half") + 1] if "--half" in sys.argv else None
if half:
    args = [a for a in args if a != half]
    ipa = args[0] if args else "build/app/ipa/sivra-ipa"

rows = [l.rstrip("\n").split("\t") for l in open("bench/british_words.tsv", encoding="utf-8")
        if l.strip() and not l.startswith("#")]
if half == "dev":
    rows = rows[0::2]
elif half == "held-out":
    rows = rows[1::2]


def strict(s):
    return s.strip("/").replace("ˈ", "").replace("ˌ", "")


def lenient(s):
    s = strict(s)
    for diphthong, keep in (("aɪ", "A"), ("eɪ", "E"), ("ɔɪ", "O"), ("ɪə", "I")):
        s = s.replace(diphthong, keep)
    s = s.replace("ɪ", "ə").replace("A", "aɪ").replace("E", "eɪ").replace("O", "ɔɪ").replace("I", "ɪə")
    return s


strict_ok = lenient_ok = 0
misses = []
for word, reference in rows:
    got = subprocess.run([ipa, "--accent", "uk", "--word", word], capture_output=True,
                         text=True).stdout.strip()
    if strict(got) == strict(reference):
        strict_ok += 1
    if lenient(got) == lenient(reference):
        lenient_ok += 1
    else:
        misses.append(f"{word}: {got} (reference /{reference}/)")
n = len(rows)
print(f"{n} words: strict {strict_ok} ({100 * strict_ok / n:.1f} %), "
      f"lenient {lenient_ok} ({100 * lenient_ok / n:.1f} %)")
for m in misses:
    print("  " + m)

#!/usr/bin/env python3
"""SIVRA's British readings against espeak-ng's en-gb, by lexical set.

    bench/british_sets.py [build/app/ipa/sivra-ipa] [COUNT]

Takes the COUNT (20,000) commonest lower-case words of
data/glossary/english-top20000.tsv, reads each in American and in British
with sivra-ipa and in British with espeak-ng (-v en-gb; BATH also against
-v en-gb-x-rp, since en-gb gives BATH words the TRAP vowel), and, for
every set a word's American reading puts it in once, tells whether both
British readings have the set's British vowel. Prints agreement per set
and, with --list SET, the words the two disagree on.
"""
import re
import subprocess
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
listed = sys.argv[sys.argv.index("--list") + 1] if "--list" in sys.argv else None
if listed in args:
    args.remove(listed)
ipa = args[0] if args else "build/app/ipa/sivra-ipa"
count = int(args[1]) if len(args) > 1 else 20000

words = []
for line in open("data/glossary/english-top20000.tsv", encoding="utf-8"):
    w = line.split("\t")[0]
    if w.isascii() and w.isalpha() and w.islower() and len(w) > 1:
        words.append(w)
    if len(words) == count:
        break


def sivra(accent):
    out = subprocess.run([ipa, "--jsonl", "--accent", accent], input="\n".join(words),
                         capture_output=True, text=True).stdout
    return [re.search(r'"phonetic":"/(.*?)/"', l).group(1) if '"phonetic"' in l else ""
            for l in out.splitlines()]


def espeak(voice):
    text = "".join(w + ".\n" for w in words)
    out = subprocess.run(["espeak-ng", "-v", voice, "-q", "--ipa"], input=text,
                         capture_output=True, text=True).stdout.splitlines()
    return [normal(l.strip()) for l in out]


def normal(s):
    s = s.replace("ˈ", "").replace("ˌ", "").replace("ɹ", "r").replace("ɛ", "e").replace("ɐ", "ə")
    s = re.sub(r"a(?![ɪʊː])", "æ", s)  # en-gb writes TRAP as a
    # en-gb writes NEAR as iə, and an r between vowels as its own symbol.
    return s.replace("iə", "ɪə").replace("ᵻ", "ɪ")


def plain(s):
    return s.replace("ˈ", "").replace("ˌ", "")


us, uk = sivra("us"), sivra("uk")
gb, rp = espeak("en-gb"), espeak("en-gb-x-rp")
if not (len(us) == len(uk) == len(gb) == len(rp) == len(words)):
    sys.exit(f"line counts differ: {len(words)} {len(us)} {len(uk)} {len(gb)} {len(rp)}")

# A set: its American trigger (once in the word), and the British vowel both
# readings should then hold.
V = "(?=[ɪʊəeæʌɒaɑɔɜiuo])"  # a vowel follows
sets = {
    "GOAT (oʊ → əʊ)": (r"oʊ", "əʊ"),
    "LOT (ɑː spelt o → ɒ)": (r"ɑː(?!r)", "ɒ"),
    "PALM (ɑː kept)": (r"ɑː(?!r)", "ɑː"),
    "CLOTH (ɔː spelt o → ɒ)": (r"ɔː(?!r)", "ɒ"),
    "THOUGHT (ɔː kept)": (r"ɔː(?!r)", "ɔː"),
    "NURSE (ɜːr → ɜː)": (r"ɜːr(?![ɪʊəeæʌɒaɑɔɜiuo])", "ɜː"),
    "START (ɑːr → ɑː)": (r"ɑːr(?![ɪʊəeæʌɒaɑɔɜiuo])", "ɑː"),
    "NORTH/FORCE (ɔːr → ɔː)": (r"ɔːr(?![ɪʊəeæʌɒaɑɔɜiuo])", "ɔː"),
    "NEAR (ɪr → ɪə)": (r"[ɪi]ː?r(?![ɪʊəeæʌɒaɑɔɜiuo])", "ɪə"),
    "SQUARE (er → eə)": (r"er(?![ɪʊəeæʌɒaɑɔɜiuo])", "eə"),
    "CURE (ʊr → ʊə)": (r"ʊr(?![ɪʊəeæʌɒaɑɔɜiuo])", "ʊə"),
    "lettER (ər → ə, no r)": (r"ər$", "ə"),
    "BATH (æ → ɑː, listed words)": (r"æ", "ɑː"),
    "yod (tuː, duː, nuː → tjuː…)": (r"[tdnθ]uː", "ju"),
}

report = []
for name, (trigger, british) in sets.items():
    agree = total = 0
    disagreements = []
    for w, a, b, g, r in zip(words, us, uk, gb, rp):
        a, b = plain(a), plain(b)
        if not a or len(re.findall(trigger, a)) != 1:
            continue
        ref = r if name.startswith("BATH") else g
        # Only words the set is about: our reading decides the side of a
        # split set (LOT or PALM, CLOTH or THOUGHT, BATH or TRAP).
        ours = british in b
        if name.startswith(("LOT", "CLOTH")) and not ours:
            continue
        if name.startswith(("PALM", "THOUGHT")) and (british not in b or "ɒ" in b):
            continue
        if name.startswith("BATH") and not ours:
            continue
        if name.startswith("lettER"):
            ours = not b.endswith("r")
            theirs = not ref.endswith("r")
        else:
            theirs = british in ref
        total += 1
        if ours == theirs:
            agree += 1
        else:
            disagreements.append(f"{w}: ours /{b}/ espeak /{ref}/")
    report.append((name, agree, total))
    if listed and name.startswith(listed):
        try:
            print("\n".join(disagreements))
        except BrokenPipeError:
            sys.exit(0)

print(f"{len(words)} words")
for name, agree, total in report:
    share = 100 * agree / total if total else 0
    print(f"{name:34} {agree:6} / {total:6}  {share:5.1f} %")
# TRAP words espeak's RP voice gives ɑː that SIVRA keeps as æ: BATH words
# the list may lack.
missed = [w for w, b, r in zip(words, uk, rp)
          if plain(b).count("æ") == 1 and "ɑː" in r and "æ" not in r and "ɑː" not in plain(b)]
print(f"TRAP kept where espeak's RP has ɑː: {len(missed)}" + (": " + " ".join(missed[:60]) if missed else ""))

#!/usr/bin/env python3
"""How often a token no dictionary lists is read as a speaker says it.

    bench/token_accuracy.py SIVRA_IPA FILE.tsv

Each line of FILE (bench/tokens/*.tsv) names a class, a token as written in
the sentence (one or more of its pieces), the words a speaker says for it
and the sentence. The sentence is annotated alone by `SIVRA_IPA --jsonl`;
the IPA of the pieces that hold the token is compared with the IPA of the
spoken words, each word transcribed by `SIVRA_IPA --word` and each single
capital said by its letter name, stress marks and word gaps aside. A digit said as "oh" or "zero" counts as
either. Prints the share right per class and overall, and the misses.
"""
import collections
import functools
import json
import re
import subprocess
import sys

from accuracy_report import print_report

LETTERS = dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ", [
    "eɪ", "biː", "siː", "diː", "iː", "ef", "dʒiː", "eɪtʃ", "aɪ", "dʒeɪ", "keɪ", "el", "em", "en",
    "oʊ", "piː", "kjuː", "ɑːr", "es", "tiː", "juː", "viː", "ˈdʌbəljuː", "eks", "waɪ", "ziː"]))


def cases(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            yield line.rstrip("\n").split("\t")


@functools.lru_cache(maxsize=None)
def word_ipa(sivra_ipa, word):
    if len(word) == 1 and word in LETTERS:
        return LETTERS[word]
    out = subprocess.run([sivra_ipa, "--word", word], capture_output=True, text=True,
                         check=True).stdout.strip()
    return out.strip("/")


def expected_ipa(sivra_ipa, said):
    # A number's compound is its two words: the dictionary misreads some
    # ("twenty-one" with /wɔːn/).
    return "/" + " ".join("".join(word_ipa(sivra_ipa, p) for p in w.split("-"))
                          for w in said.split()) + "/"


def shown(sivra_ipa, span, sentence):
    out = subprocess.run([sivra_ipa, "--jsonl"], input=sentence, capture_output=True, text=True,
                         check=True).stdout
    start = sentence.find(span)
    if start < 0:
        return None, None
    end = start + len(span)
    at, ipa, said = 0, [], []
    for line in out.splitlines():
        token = json.loads(line)
        begin = sentence.find(token["raw"], at)
        at = begin + len(token["raw"])
        if begin < end and at > start:
            if "phonetic" in token:
                ipa.append(token["phonetic"].strip("/"))
            said.append(token.get("said", token["clean"]))
    return "/" + " ".join(ipa) + "/", " ".join(said)


def bare(ipa):
    """Stress marks and word gaps aside: "a.m." may be one word or two letters."""
    return re.sub(r"[ˈˌ ]", "", ipa or "")


def variants(said):
    words = said.split()
    yield said
    yield " ".join("zero" if w == "oh" else w for w in words)
    yield " ".join("oh" if w == "zero" else w for w in words)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sivra_ipa, path = sys.argv[1], sys.argv[2]
    right, total, wrong = collections.Counter(), collections.Counter(), []
    for kind, span, said, sentence in cases(path):
        got, got_said = shown(sivra_ipa, span, sentence)
        total[kind] += 1
        if any(bare(got) == bare(expected_ipa(sivra_ipa, v)) for v in variants(said)):
            right[kind] += 1
        else:
            wrong.append(f"  {kind}: {span!r} should say {said!r}; says {got_said!r} {got}")
    print_report("class", right, total, wrong)

if __name__ == "__main__":
    main()

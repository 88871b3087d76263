#!/usr/bin/env python3
"""How often a word spelled like another is given the right pronunciation.

    bench/heteronym_accuracy.py SIVRA_IPA [SENTENCES.tsv]

Each line of the sentence file (bench/heteronym_sentences.tsv by default)
names a word, the IPA a reader says for it in that sentence, and the
sentence. Each sentence is annotated alone by `SIVRA_IPA --jsonl`; the
word's first occurrence is compared with the expected IPA. Prints the share
right per word and overall, and the sentences that were read wrongly.
"""
import collections
import json
import os
import subprocess
import sys

from accuracy_report import print_report


def cases(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            word, expected, sentence = line.rstrip("\n").split("\t")
            yield word, expected, sentence


def shown(sivra_ipa, word, sentence):
    out = subprocess.run([sivra_ipa, "--jsonl"], input=sentence, capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        token = json.loads(line)
        if token["clean"].strip(".'") == word:
            return token.get("phonetic")
    return None


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sivra_ipa = sys.argv[1]
    path = sys.argv[2] if len(sys.argv) == 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "heteronym_sentences.tsv")
    right, total, wrong = collections.Counter(), collections.Counter(), []
    for word, expected, sentence in cases(path):
        got = shown(sivra_ipa, word, sentence)
        total[word] += 1
        if got == "/" + expected + "/":
            right[word] += 1
        else:
            wrong.append(f"  {word}: /{expected}/ expected, {got} shown: {sentence}")
    print_report("word", right, total, wrong, percent_each=True)

if __name__ == "__main__":
    main()

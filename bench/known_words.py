#!/usr/bin/env python3
"""Share of known words shown with the lexicon's transcription in running text.

    bench/known_words.py SIVRA_IPA FILE...

A token counts as a known word when its spelling, once lower-cased, with
accents and typographic apostrophes made plain, and without trailing full
stops and enclosing apostrophes, is a lexicon key, or is a hyphenated
compound of keys (then the expected transcription is the parts' joined).
Web and e-mail addresses are not words. The figure is printed for the
default transcription and for --rules, which behaves as earlier versions did.
"""
import json
import subprocess
import sys
import unicodedata

APOSTROPHES = {"\u2019": "'", "\u2018": "'", "\u02bc": "'"}


def spelling(raw):
    out = []
    for ch in unicodedata.normalize("NFD", raw.lower()):
        ch = APOSTROPHES.get(ch, ch)
        if ch.isascii():
            if ch.isalpha() or ch in "'.-":
                out.append(ch)
        elif unicodedata.category(ch) == "Mn":
            continue
        elif ch.isalpha():
            return None
    return "".join(out)


def core_of(form):
    previous = None
    while previous != form:
        previous = form
        form = form.rstrip(".").strip("'")
    return form


def expected(token, lexicon):
    raw = token["raw"]
    if any(mark in raw for mark in ("://", "www.", "mailto:")) or "@" in raw:
        return None
    if token["clean"] in lexicon:
        return "/" + lexicon[token["clean"]] + "/"
    form = spelling(raw)
    if not form:
        return None
    core = core_of(form)
    for candidate in (form, core):
        if candidate in lexicon:
            return "/" + lexicon[candidate] + "/"
    parts = [p for p in core.split("-") if p]
    if "-" in core and parts and all(p in lexicon for p in parts):
        return "/" + "".join(lexicon[p] for p in parts) + "/"
    return None


def measure(sivra_ipa, text, lexicon, extra):
    out = subprocess.run([sivra_ipa, "--jsonl", *extra], input=text.encode(),
                         capture_output=True, check=True).stdout.decode()
    known = right = 0
    for line in out.splitlines():
        token = json.loads(line)
        want = expected(token, lexicon)
        if want is None:
            continue
        known += 1
        right += token.get("phonetic") == want
    return known, right


def main():
    sivra_ipa, files = sys.argv[1], sys.argv[2:]
    dump = subprocess.run([sivra_ipa, "--dump-lexicon"], capture_output=True, check=True)
    lexicon = dict(line.split("\t", 1) for line in dump.stdout.decode().splitlines())
    text = "\n".join(open(f, encoding="utf-8", errors="replace").read() for f in files)
    for name, extra in (("default", []), ("--rules", ["--rules"])):
        known, right = measure(sivra_ipa, text, lexicon, extra)
        print(f"{name:8} known words {known}: {100 * right / known:.2f} % shown with the lexicon's IPA")


if __name__ == "__main__":
    main()

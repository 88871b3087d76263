// Inverts a Chinese→English dictionary into English headwords with their
// Chinese words, ranked, with parts of speech, and writes them as C++ tables:
//
//   sivra-glossgen CEDICT.tsv ZH_WORDS.tsv POS_LEXICON.js EXC_DIR OUT.cpp
//
// CEDICT.tsv holds one entry a line (simplified, pinyin, senses split by
// "/"); ZH_WORDS.tsv a count and a part of speech for Chinese words;
// POS_LEXICON.js English words' Penn Treebank tags; EXC_DIR WordNet's
// irregular forms (noun.exc, verb.exc, adj.exc, adv.exc) and the words
// written for the glossary (supplement.tsv).

#include "glossary_builder.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "sivra-glossgen: %s\n", what.c_str());
    std::exit(1);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace

int main(int argc, char** argv) {
    using namespace sivra::glossgen;
    if (argc != 6)
        fail("usage: sivra-glossgen CEDICT.tsv ZH_WORDS.tsv POS_LEXICON.js EXC_DIR OUT.cpp");
    Sources sources;
    sources.cedict = readAll(argv[1]);
    sources.chineseWords = readAll(argv[2]);
    sources.englishTags = readAll(argv[3]);
    const std::string dir = argv[4];
    sources.nounForms = readAll(dir + "/noun.exc");
    sources.verbForms = readAll(dir + "/verb.exc");
    sources.adjectiveForms = readAll(dir + "/adj.exc");
    sources.adverbForms = readAll(dir + "/adv.exc");
    sources.supplement = readAll(dir + "/supplement.tsv");
    const Glossary glossary = buildGlossary(sources);
    if (glossary.headwords.empty())
        fail("no headwords: the sources are not as expected");
    std::ofstream out(argv[5], std::ios::binary);
    out << tablesSource(glossary);
    if (!out)
        fail(std::string("cannot write ") + argv[5]);
    std::fprintf(stderr, "sivra-glossgen: %zu headwords, %zu senses, %zu forms\n",
                 glossary.headwords.size(), glossary.senseCount(), glossary.forms.size());
    return 0;
}

#pragma once

#include <map>
#include <string>
#include <vector>

namespace sivra::tools {

struct Headword {
    int variant; // 1 for the plain entry, n for "word(n)"
    std::string phones;
};

// Reads the CMU Pronouncing Dictionary in its npm package form: one
// pronunciation per headword (the lowest variant), headwords lower-cased,
// those that start with a non-letter or hold a digit skipped, comments after
// `#` dropped. Exits with a message on unreadable input: the generators run
// at build time, where a clear stop is the only useful answer.
std::map<std::string, Headword> readHeadwords(const char* path, const char* tool);

// Every pronunciation of each headword, in the source's variant order, read
// under the same rules as readHeadwords.
std::map<std::string, std::vector<Headword>> readPronunciations(const char* path, const char* tool);

[[noreturn]] void fail(const char* tool, const std::string& message);

} // namespace sivra::tools

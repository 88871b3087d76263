#pragma once

#include "sivra/engine/annotate.h"

#include <string>
#include <string_view>

namespace sivra::engine {

struct LookupResult;

// Small JSON writers for records whose member order matters to readers
// (general-purpose JSON objects sort or hash their members).

// Appends `text` as a JSON string literal, quotes included. `text` must be
// UTF-8; it is copied as is apart from the escapes JSON requires.
void appendJsonString(std::string& out, std::string_view text);

// {"raw":…,"clean":…,"phonetic":…}, phonetic left out when absent.
void appendJson(std::string& out, const WordToken& token);

// {"sourceText":…,"englishText":…,"translatedFrom":…,"words":[…],"translation":…,
//  "failure":{"english":{"kind":…,"detail":…,"status":…},"translation":{…}}},
// optional members (and each failed step) left out when absent.
void appendJson(std::string& out, const LookupResult& result);

} // namespace sivra::engine

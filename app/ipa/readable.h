#pragma once

#include "output.h"

#include <string_view>

namespace sivra::ipa {

// Writes each line of `text` as two rows: the transcriptions, and under them
// the words as written, each word in a column as wide as the wider of the
// two. Rows wrap before `width` terminal columns.
void writeReadable(std::string_view text, Output& out, int width = 80);

// Terminal columns a UTF-8 text takes: wide East Asian characters count two,
// combining and format characters none.
int displayWidth(std::string_view text);

} // namespace sivra::ipa

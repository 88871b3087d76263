// The favorites reader parses a file the user owns: any bytes are read as
// a list or refused, and a list read has a text in every entry.

#include "sivra/services/favorites.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto favorites = sivra::services::parseFavorites(text);
    if (!favorites)
        return 0;
    for (const auto& favorite : *favorites)
        if (favorite.text.isNull())
            std::abort();
    return 0;
}

#pragma once

#include "sivra/engine/lookup.h"

#include <QString>

#include <optional>

namespace sivra::testing {

// A translation step's text as the client's tests compare it: none when it
// failed.
inline std::optional<QString> textOf(const engine::Translation& translation) {
    return translation ? std::optional<QString>(QString::fromStdString(*translation))
                       : std::nullopt;
}

} // namespace sivra::testing

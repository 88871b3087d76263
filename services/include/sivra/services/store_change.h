#pragma once

#include <optional>

namespace sivra::services {

// Why a change to a store was refused; what is stored is then untouched.
enum class StoreFailure {
    Unreadable, // too large, not a regular file, no permission
    Unparsable, // holds something that is not what SIVRA writes
    WriteFailed // the new text could not be written (too large, disk full)
};

// A change's outcome: true when it was stored.
struct StoreChange {
    std::optional<StoreFailure> failure;
    explicit operator bool() const { return !failure; }
};

} // namespace sivra::services

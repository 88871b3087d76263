#pragma once

namespace sivra::ui {

// How long a passing notice shows; one that holds a path to copy, longer.
inline constexpr int kMessageMs = 2600;
inline constexpr int kPathMessageMs = 8000;
// Longer than any service's own time limit: a progress message stays until
// the answer replaces it.
inline constexpr int kUntilAnsweredMs = 120000;

} // namespace sivra::ui

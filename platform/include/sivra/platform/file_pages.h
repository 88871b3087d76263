#pragma once

#include <cstddef>

namespace sivra::platform {

// Gives back to the system the resident pages of the program's and its
// libraries' read-only segments (their code, the program's tables): each is
// a clean copy of its file's bytes, which stays in the system's cache, so
// the next touch maps it again without reading the disk. A page written in
// place (a library relocated in its code, a debugger's breakpoint) is never
// given back. Returns how many bytes of the process's resident memory went;
// none where the system offers no such call.
std::size_t releaseFilePages();

} // namespace sivra::platform

#pragma once

#include <QThreadPool>

namespace sivra::base {

// The threads that do SIVRA's work on outside files and images (a
// screenshot's file, an import, a region's encoding, an export, the TLS
// set-up): a pool of SIVRA's own, so nothing else that shares Qt's global
// pool can use them up, nor they it. At least four threads, so one slow
// disk does not hold every other job of a two-core machine.
QThreadPool& workPool();

} // namespace sivra::base

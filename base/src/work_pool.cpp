#include "sivra/base/work_pool.h"

#include <algorithm>

namespace sivra::base {

QThreadPool& workPool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
        made->setExpiryTimeout(30000);
        return made;
    }();
    return *pool;
}

} // namespace sivra::base

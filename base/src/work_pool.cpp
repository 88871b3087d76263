#include "sivra/base/work_pool.h"

#include <algorithm>

namespace sivra::base {
namespace {

class WorkPool final : public QThreadPool {
public:
    WorkPool() {
        setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
        setExpiryTimeout(30000);
    }
};

} // namespace

// Destroyed at exit like Qt's own pool, which waits for the jobs in flight.
QThreadPool& workPool() {
    static WorkPool pool;
    return pool;
}

} // namespace sivra::base

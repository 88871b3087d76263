#include "sivra/services/history.h"

#include <QPointer>

namespace sivra::services {

History::History(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {
    m_thread.setObjectName(QStringLiteral("history"));
    // Has no parent, because Qt refuses to move an object with a parent to another thread.
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

History::~History() {
    // Posted last, this runs after every change asked for before it; the
    // store's connection closes on the thread that opened it.
    post([this](HistoryStore&) {
        m_store.reset();
        QThread::currentThread()->quit();
    });
    // Tasks use this object's members, so they must outlive the thread.
    m_thread.wait();
}

void History::post(std::function<void(HistoryStore&)> task) {
    QMetaObject::invokeMethod(
        m_worker,
        [this, task = std::move(task)] {
            // Made on the worker thread at the first task: a Qt SQL connection may be used only
            // from the thread that created it.
            if (!m_store)
                m_store = std::make_unique<HistoryStore>(m_path);
            task(*m_store);
        },
        Qt::QueuedConnection);
}

template <typename Done, typename... Args> void History::answer(Done done, Args... args) {
    if (!done)
        return;
    QMetaObject::invokeMethod(
        this, [done = std::move(done), args...]() mutable { done(std::move(args)...); },
        Qt::QueuedConnection);
}

// The handler is looked up inside the queued call, so the worker thread never touches it.
void History::sayFailure(std::optional<HistoryFailure> failure) {
    if (!failure)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, failure] {
            if (m_failureHandler)
                m_failureHandler(*failure);
        },
        Qt::QueuedConnection);
}

// A negative limit becomes 0, which means no trimming. A lower limit takes effect at the next
// record().
void History::setPolicy(bool keep, int limit) {
    m_keep = keep;
    m_limit = std::max(limit, 0);
    post([keep](HistoryStore& store) { store.setWritable(keep); });
}

void History::record(const HistoryEntry& entry) {
    if (!m_keep)
        return;
    post([this, entry, limit = m_limit](HistoryStore& store) {
        sayFailure(store.record(entry, limit));
    });
}

void History::setTranslation(const QString& text, const QString& translation,
                             const QString& service) {
    if (!m_keep)
        return;
    post([this, text, translation, service](HistoryStore& store) {
        sayFailure(store.setTranslation(text, translation, service));
    });
}

void History::page(const QString& search, qint64 offset, qint64 rows,
                   std::function<void(const HistoryPage&)> done) {
    post([this, search, offset, rows, keep = m_keep,
          done = std::move(done)](HistoryStore& store) mutable {
        HistoryPage page = store.page(search, offset, rows);
        // Paused, the file is not held open: another program may change it.
        if (!keep)
            store.release();
        answer(std::move(done), std::move(page));
    });
}

// Works while paused too, unlike record(). The file is then released again, using the policy in
// force when the call was made.
void History::remove(
    const QString& text,
    std::function<void(std::optional<HistoryEntry>, std::optional<HistoryFailure>)> done) {
    post([this, text, keep = m_keep, done = std::move(done)](HistoryStore& store) mutable {
        std::optional<HistoryFailure> failure;
        std::optional<HistoryEntry> removed = store.remove(text, failure);
        if (!keep)
            store.release();
        answer(std::move(done), std::move(removed), failure);
    });
}

void History::restore(const HistoryEntry& entry,
                      std::function<void(std::optional<HistoryFailure>)> done) {
    post([this, entry, keep = m_keep, done = std::move(done)](HistoryStore& store) mutable {
        const auto failure = store.restore(entry);
        if (!keep)
            store.release();
        answer(std::move(done), failure);
    });
}

void History::clear(std::function<void(std::optional<HistoryFailure>)> done) {
    post([this, keep = m_keep, done = std::move(done)](HistoryStore& store) mutable {
        const auto failure = store.clear();
        if (!keep)
            store.release();
        answer(std::move(done), failure);
    });
}

void History::moveAside(std::function<void(MovedAside)> done) {
    post([this, done = std::move(done)](HistoryStore& store) mutable {
        answer(std::move(done), store.moveAside());
    });
}

} // namespace sivra::services

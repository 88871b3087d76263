#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace sivra::services {

// One text the user looked up. Looking the same text up again updates its
// entry: the newest reading and translation, the last time, the count.
struct HistoryEntry {
    QString text;        // as looked up, trimmed; identifies the entry
    QString englishText; // what was annotated: the text itself unless it was translated
    QString ipa;         // the words' phonetics, one space apart
    QString translation; // the Chinese; empty when none has come yet
    QString service;     // the translation service's id, when one translated
    qint64 firstAt = 0;  // milliseconds since the epoch
    qint64 lastAt = 0;
    qint64 count = 1;
    QString accent = QStringLiteral("us"); // the IPA's: "us" or "uk"

    // Whether the text was translated into English before it was annotated.
    bool translated() const { return englishText != text; }
    bool operator==(const HistoryEntry&) const = default;
};

// Why the history could not be read or changed; what is stored is then as
// it was.
enum class HistoryFailure {
    CannotOpen, // no folder and none can be made, a disk that refuses
    ReadOnly,   // the file or its folder may not be written: it is read as it is
    Locked,     // another program holds the file locked
    Damaged,    // a history, but damaged: moveAside() keeps it and starts again
    NotHistory, // the file holds something else: it is left alone
    Failed,     // a statement failed (disk full)
};

// What became of a damaged history moved aside.
struct MovedAside {
    std::optional<HistoryFailure> failure; // it could not be moved
    QString keptAs;                        // where the damaged file is now
    qint64 salvaged = 0;                   // rows read from it into the new history
};

struct HistoryPage {
    QList<HistoryEntry> entries; // newest first
    qint64 total = 0;            // entries matching the search in all
    std::optional<HistoryFailure> failure{};
    // Read, though the file may not be written (lookups are not recorded).
    bool readOnly = false;
};

// What one entry keeps of a long lookup: the text, its English and its
// translation up to this many characters each, its IPA line up to twice as
// many; a field cut there ends in "…". A selection of a megabyte would
// otherwise cost five in the file, and 10,000 of them fifty gigabytes.
inline constexpr qsizetype kMaxHistoryFieldChars = 1000;
// The entry as it is stored: each field within its cap.
HistoryEntry cappedForHistory(HistoryEntry entry);
QString cappedHistoryText(const QString& text);

// The most entries kept unless the settings say otherwise; 0 keeps all.
inline constexpr int kDefaultHistoryLimit = 10000;
// A larger stored limit reads as the default.
inline constexpr int kMaxHistoryLimit = 100000000;

// The history in one SQLite file (write-ahead log; each change is committed
// before the call returns, so a killed program loses nothing recorded). A
// store is used from one thread. While it is not writable (recording is
// paused) it opens nothing for reading but the file itself, unchanged and
// without the log's side files, and creates nothing: only a change the user
// asks for (delete, clear) writes, and its connection closes again.
class HistoryStore {
public:
    explicit HistoryStore(QString path);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // "sivra-history.sqlite" beside the favorites.
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // Paused: the write connection closes (the log is folded into the file).
    // Reading never creates the file, paused or not.
    void setWritable(bool writable);

    // Adds the entry, or updates the one of its text (count + 1, the last
    // time, the new reading; a translation only when the entry brings one).
    // Then the oldest go until `limit` remain (0: no limit).
    std::optional<HistoryFailure> record(const HistoryEntry& given, int limit);
    // The translation that came for a text recorded before it.
    std::optional<HistoryFailure> setTranslation(const QString& text, const QString& translation,
                                                 const QString& service);
    // Entries whose text, English text or translation holds `search` (all
    // when it is empty), newest first, from `offset`; `rows` < 0 for all.
    HistoryPage page(const QString& search, qint64 offset, qint64 rows);
    // The removed entry (for undo), none when no entry has the text.
    std::optional<HistoryEntry> remove(const QString& text, std::optional<HistoryFailure>& failure);
    // Puts a removed entry back as it was, unless its text was recorded again.
    std::optional<HistoryFailure> restore(const HistoryEntry& entry);
    // Removes every entry and rewrites the file without their bytes.
    std::optional<HistoryFailure> clear();
    // A damaged history is renamed beside itself (kept, never deleted), a new
    // one is started, and every row that can still be read goes into it.
    MovedAside moveAside();
    // Closes the connection; the next call opens it again.
    void release();

private:
    struct Connection;
    std::optional<HistoryFailure> openForWriting();
    std::optional<HistoryFailure> openForReading(bool& empty);
    std::optional<HistoryFailure> openImmutable(bool& empty);

    QString m_path;
    bool m_writable = true;
    std::unique_ptr<Connection> m_connection;
};

// The history as the popup uses it: a store on a thread of its own, so no
// disk wait reaches the window. Calls return at once; the answers come on
// the caller's thread, in order. Entries are recorded only while keeping is
// on; turned off, nothing more is written, not even a temporary file.
class History : public QObject {
public:
    using FailureHandler = std::function<void(HistoryFailure)>;

    explicit History(QString path = HistoryStore::defaultPath(), QObject* parent = nullptr);
    // Waits for the changes already asked for: none is lost on quitting.
    ~History() override;

    void setPolicy(bool keep, int limit);
    bool keeping() const { return m_keep; }
    // A recording that failed (the user did not ask for it, so nobody waits
    // for its answer).
    void setFailureHandler(FailureHandler handler) { m_failureHandler = std::move(handler); }

    void record(const HistoryEntry& entry);
    void setTranslation(const QString& text, const QString& translation, const QString& service);
    void page(const QString& search, qint64 offset, qint64 rows,
              std::function<void(const HistoryPage&)> done);
    void
    remove(const QString& text,
           std::function<void(std::optional<HistoryEntry>, std::optional<HistoryFailure>)> done);
    void restore(const HistoryEntry& entry,
                 std::function<void(std::optional<HistoryFailure>)> done);
    void clear(std::function<void(std::optional<HistoryFailure>)> done);
    void moveAside(std::function<void(MovedAside)> done);

private:
    // Runs `task` with the store on the history's thread.
    void post(std::function<void(HistoryStore&)> task);
    // Calls `done` back on this object's thread.
    template <typename Done, typename... Args> void answer(Done done, Args... args);
    void sayFailure(std::optional<HistoryFailure> failure);

    QString m_path;
    bool m_keep = true;
    int m_limit = kDefaultHistoryLimit;
    FailureHandler m_failureHandler;
    QThread m_thread;
    QObject* m_worker = nullptr;           // lives on m_thread
    std::unique_ptr<HistoryStore> m_store; // used on m_thread only
};

} // namespace sivra::services

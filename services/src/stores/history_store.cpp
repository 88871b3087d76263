#include "sivra/services/history.h"

#include "sivra/services/key_value_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <limits>

namespace sivra::services {

namespace {

QString cappedField(const QString& text, qsizetype most) {
    if (text.size() <= most)
        return text;
    qsizetype end = most - 1;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end; // never half a character
    return text.left(end) + QChar(0x2026);
}

} // namespace

QString cappedHistoryText(const QString& text) {
    return cappedField(text, kMaxHistoryFieldChars);
}

HistoryEntry cappedForHistory(HistoryEntry entry) {
    entry.text = cappedField(entry.text, kMaxHistoryFieldChars);
    entry.englishText = cappedField(entry.englishText, kMaxHistoryFieldChars);
    entry.translation = cappedField(entry.translation, kMaxHistoryFieldChars);
    entry.ipa = cappedField(entry.ipa, 2 * kMaxHistoryFieldChars);
    return entry;
}

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
// "SIVH": marks a file as SIVRA's history, so no other database is changed.
constexpr qint64 kApplicationId = 0x53495648;
// Read from every file opened (PRAGMA user_version) and raised by the
// migration steps; a file of a later version is read, never written.
constexpr int kSchemaVersion = 2;

// A null QString binds as NULL, which the NOT NULL columns refuse.
QString notNull(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// The history's columns in the table's order, each with the version that
// added it and how an entry's field goes in and comes out: every statement
// is written from this list, so a new column is one line here (and its
// field in HistoryEntry).
struct Column {
    const char* name;
    const char* definition;
    int since;
    QVariant (*get)(const HistoryEntry&);
    void (*set)(HistoryEntry&, const QVariant&);
};

const Column kColumnTable[] = {
    {"text", "TEXT NOT NULL UNIQUE", 1,
     [](const HistoryEntry& e) { return QVariant(notNull(e.text)); },
     [](HistoryEntry& e, const QVariant& v) { e.text = v.toString(); }},
    {"english_text", "TEXT NOT NULL", 1,
     [](const HistoryEntry& e) { return QVariant(notNull(e.englishText)); },
     [](HistoryEntry& e, const QVariant& v) { e.englishText = v.toString(); }},
    {"ipa", "TEXT NOT NULL", 1, [](const HistoryEntry& e) { return QVariant(notNull(e.ipa)); },
     [](HistoryEntry& e, const QVariant& v) { e.ipa = v.toString(); }},
    {"translation", "TEXT NOT NULL", 1,
     [](const HistoryEntry& e) { return QVariant(notNull(e.translation)); },
     [](HistoryEntry& e, const QVariant& v) { e.translation = v.toString(); }},
    {"service", "TEXT NOT NULL", 1,
     [](const HistoryEntry& e) { return QVariant(notNull(e.service)); },
     [](HistoryEntry& e, const QVariant& v) { e.service = v.toString(); }},
    {"first_at", "INTEGER NOT NULL", 1, [](const HistoryEntry& e) { return QVariant(e.firstAt); },
     [](HistoryEntry& e, const QVariant& v) { e.firstAt = v.toLongLong(); }},
    {"last_at", "INTEGER NOT NULL", 1, [](const HistoryEntry& e) { return QVariant(e.lastAt); },
     [](HistoryEntry& e, const QVariant& v) { e.lastAt = v.toLongLong(); }},
    {"count", "INTEGER NOT NULL", 1, [](const HistoryEntry& e) { return QVariant(e.count); },
     [](HistoryEntry& e, const QVariant& v) { e.count = v.toLongLong(); }},
    // The accent the IPA is written in: entries before version 2 are American.
    {"accent", "TEXT NOT NULL DEFAULT 'us'", 2,
     [](const HistoryEntry& e) { return QVariant(notNull(e.accent)); },
     [](HistoryEntry& e, const QVariant& v) { e.accent = v.toString(); }},
};

// The columns a file of `version` has, as a statement lists them, and as
// placeholders (":text, :english_text, …").
QString columnList(int version, const char* prefix = "") {
    QStringList names;
    for (const Column& c : kColumnTable)
        if (c.since <= version)
            names << QString::fromLatin1(prefix) + QString::fromLatin1(c.name);
    return names.join(QStringLiteral(", "));
}

int columnCount(int version) {
    return int(std::count_if(std::begin(kColumnTable), std::end(kColumnTable),
                             [version](const Column& c) { return c.since <= version; }));
}

QString createTableStatement() {
    QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY")};
    for (const Column& c : kColumnTable)
        columns << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.definition));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS history (%1)").arg(columns.join(u", "));
}

void bindEntry(QSqlQuery& query, const HistoryEntry& entry) {
    for (const Column& c : kColumnTable)
        query.bindValue(QLatin1Char(':') + QLatin1String(c.name), c.get(entry));
}

// An entry from a row of a file of `version`; its later columns keep their
// defaults.
HistoryEntry entryAt(const QSqlQuery& query, int version) {
    HistoryEntry entry;
    int at = 0;
    for (const Column& c : kColumnTable)
        if (c.since <= version)
            c.set(entry, query.value(at++));
    return entry;
}

// One step of the schema: a file of version `from` made one of `from + 1`,
// the columns that version added given their defaults.
bool migrate(QSqlQuery& query, int from) {
    for (const Column& c : kColumnTable)
        if (c.since == from + 1 &&
            !query.exec(QStringLiteral("ALTER TABLE history ADD COLUMN %1 %2")
                            .arg(QLatin1String(c.name), QLatin1String(c.definition))))
            return false;
    return query.exec(QStringLiteral("PRAGMA user_version=%1").arg(from + 1));
}

std::optional<int> schemaVersion(QSqlQuery& query) {
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

// Qt keeps connections in one table for the whole program, and adding a name twice replaces the
// first. The counter is atomic because stores may live on different threads.
QString uniqueConnectionName() {
    static std::atomic<int> next{0};
    return QStringLiteral("sivra-history-%1").arg(next++);
}

// A search is matched as written: % and _ in it are not wildcards.
QString likePattern(const QString& search) {
    // The backslash must be doubled first, or the ones added for % and _ would be doubled too. A
    // search for 5%_a becomes 5\%\_a and, with the outer wildcards, %5\%\_a%.
    QString escaped = search;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Qt's SQLite driver binds each name once: the pattern goes in three times.
void bindSearch(QSqlQuery& query, const QString& search) {
    if (search.isEmpty())
        return;
    const QString pattern = likePattern(search);
    for (const char* name : {":text", ":english", ":translation"})
        query.bindValue(QString::fromLatin1(name), pattern);
}

// Empty for an empty search, in which case bindSearch() binds nothing; the two must agree on that
// and on the names. SQLite's LIKE ignores case for ASCII letters only.
QString whereSearch(const QString& search) {
    return search.isEmpty() ? QString()
                            : QStringLiteral(" WHERE text LIKE :text ESCAPE '\\' OR english_text "
                                             "LIKE :english ESCAPE '\\' OR translation LIKE "
                                             ":translation ESCAPE '\\'");
}

// Created by its owner alone to read: the history is as private as the
// favorites. SQLite gives its log files the same mode.
bool createPrivateFile(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // NewOnly makes this fail if the file has appeared since the caller looked. The file left
    // behind has no bytes, which SQLite takes for a new database.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// What SQLite's own error code says went wrong.
HistoryFailure failureOf(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return HistoryFailure::Failed;
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return HistoryFailure::Locked;
    case 8: // SQLITE_READONLY
        return HistoryFailure::ReadOnly;
    case 11: // SQLITE_CORRUPT
        return HistoryFailure::Damaged;
    case 26: // SQLITE_NOTADB
        return HistoryFailure::NotHistory;
    case 14: // SQLITE_CANTOPEN
        return HistoryFailure::CannotOpen;
    default:
        return HistoryFailure::Failed;
    }
}

// A history in WAL mode is written beside itself (-wal, -shm): its folder
// must take new files, the file itself changes.
bool writable(const QFileInfo& info) {
    const QFileInfo folder(info.absolutePath());
    return folder.isWritable() && (!info.exists() || info.isWritable());
}

} // namespace

struct HistoryStore::Connection {
    QString name = uniqueConnectionName();
    bool writer = false;
    int version = kSchemaVersion; // the open file's schema

    // The false keeps Qt from opening a closed connection as a side effect, which matters in the
    // destructor.
    QSqlDatabase database() const { return QSqlDatabase::database(name, false); }
    QSqlQuery query() const { return QSqlQuery(database()); }
    ~Connection() {
        {
            // The inner block ends this handle's life before removeDatabase() runs.
            QSqlDatabase db = database();
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

HistoryStore::HistoryStore(QString path) : m_path(std::move(path)) {}

// Defined here, where Connection is a complete type, so that its pointer can be deleted.
HistoryStore::~HistoryStore() = default;

QString HistoryStore::defaultPath() {
    return FileKeyValueStore::defaultFolder() + QStringLiteral("/sivra-history.sqlite");
}

// Either way the connection changes kind: the write connection goes when
// paused (its log folded into the file), a paused reader when resumed.
void HistoryStore::setWritable(bool writable) {
    if (writable != m_writable)
        release();
    m_writable = writable;
}

void HistoryStore::release() {
    m_connection.reset();
}

std::optional<HistoryFailure> HistoryStore::openForWriting() {
    if (m_connection && m_connection->writer)
        return std::nullopt;
    m_connection.reset();
    const QFileInfo info(m_path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return HistoryFailure::NotHistory;
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return HistoryFailure::CannotOpen;
    if (QFileInfo::exists(info.absolutePath()) && !writable(info))
        return HistoryFailure::ReadOnly;
    if (!info.exists() && !createPrivateFile(m_path))
        return HistoryFailure::CannotOpen;
    auto connection = std::make_unique<Connection>();
    connection->writer = true;
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection->name);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open())
        return failureOf(db.lastError());
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next())
        return query.lastError().isValid() ? failureOf(query.lastError())
                                           : HistoryFailure::NotHistory;
    const qint64 id = query.value(0).toLongLong();
    if (id != kApplicationId) {
        // A new file has no tables; anything else is not SIVRA's to change.
        if (id != 0 || !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) ||
            !query.next() || query.value(0).toLongLong() != 0)
            return HistoryFailure::NotHistory;
    }
    // A file of a later version is another SIVRA's: read as it is, never
    // written.
    const std::optional<int> version = schemaVersion(query);
    if (!version)
        return failureOf(query.lastError());
    if (id == kApplicationId && *version > kSchemaVersion)
        return HistoryFailure::ReadOnly;
    // The log makes each commit cheap and, with NORMAL, safe from a killed
    // program; secure_delete overwrites what is deleted instead of leaving
    // it in free pages.
    for (const char* statement :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA secure_delete=ON"}) {
        if (!query.exec(QString::fromLatin1(statement)))
            return failureOf(query.lastError());
    }
    if (id == 0) {
        if (!query.exec(createTableStatement()) ||
            !query.exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId)) ||
            !query.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)))
            return HistoryFailure::Failed;
    } else if (*version < kSchemaVersion) {
        // Step by step, all or nothing: a file half migrated is never left.
        if (!db.transaction())
            return HistoryFailure::Failed;
        for (int from = std::max(*version, 1); from < kSchemaVersion; ++from)
            if (!migrate(query, from)) {
                db.rollback();
                return failureOf(query.lastError());
            }
        if (!db.commit())
            return HistoryFailure::Failed;
    }
    if (!query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS history_newest ON history "
                                   "(last_at, id)")))
        return failureOf(query.lastError());
    m_connection = std::move(connection);
    return std::nullopt;
}

// Paused (or not writable), the file is read as it is.
std::optional<HistoryFailure> HistoryStore::openForReading(bool& empty) {
    empty = false;
    if (m_connection)
        return std::nullopt;
    // Reading a history never made makes none, paused or not.
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink()) {
        empty = true;
        return std::nullopt;
    }
    if (m_writable) {
        // A history that may not be written is still read, as it is: it
        // can be listed, searched and exported.
        const std::optional<HistoryFailure> failure = openForWriting();
        if (failure != HistoryFailure::ReadOnly)
            return failure;
    }
    return openImmutable(empty);
}

// The file read as it is: opened immutable, SQLite takes no lock and makes
// neither of the log's side files.
std::optional<HistoryFailure> HistoryStore::openImmutable(bool& empty) {
    const QFileInfo info(m_path);
    if (info.isSymLink() || !info.isFile())
        return HistoryFailure::NotHistory;
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return HistoryFailure::CannotOpen;
    auto connection = std::make_unique<Connection>();
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection->name);
    db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?immutable=1"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    if (!db.open())
        return failureOf(db.lastError());
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next())
        return query.lastError().isValid() ? failureOf(query.lastError())
                                           : HistoryFailure::NotHistory;
    if (query.value(0).toLongLong() != kApplicationId) {
        empty = query.value(0).toLongLong() == 0 &&
                query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && query.next() &&
                query.value(0).toLongLong() == 0;
        return empty ? std::nullopt : std::optional(HistoryFailure::NotHistory);
    }
    // An older file is read with the columns it has, a later one with
    // those this version knows.
    const std::optional<int> version = schemaVersion(query);
    if (!version)
        return failureOf(query.lastError());
    connection->version = std::clamp(*version, 1, kSchemaVersion);
    m_connection = std::move(connection);
    return std::nullopt;
}

std::optional<HistoryFailure> HistoryStore::record(const HistoryEntry& given, int limit) {
    if (auto failure = openForWriting())
        return failure;
    const HistoryEntry entry = cappedForHistory(given);
    QSqlDatabase db = m_connection->database();
    if (!db.transaction())
        return HistoryFailure::Failed;
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("INSERT INTO history (%1) VALUES (%2) ON CONFLICT (text) DO UPDATE SET "
                       // A lookup that failed keeps what an earlier one found.
                       "english_text = CASE WHEN excluded.english_text <> '' THEN "
                       "excluded.english_text ELSE english_text END, ipa = CASE WHEN "
                       "excluded.ipa <> '' THEN excluded.ipa ELSE ipa END, accent = CASE WHEN "
                       "excluded.ipa <> '' THEN excluded.accent ELSE accent END, translation = "
                       "CASE WHEN excluded.translation <> '' THEN excluded.translation ELSE "
                       "translation END, service = CASE WHEN excluded.translation <> '' THEN "
                       "excluded.service ELSE service END, last_at = excluded.last_at, count = "
                       "count + 1")
            .arg(columnList(kSchemaVersion), columnList(kSchemaVersion, ":")));
    HistoryEntry first = entry;
    first.firstAt = entry.lastAt;
    first.count = 1;
    bindEntry(query, first);
    bool done = query.exec();
    if (done && limit > 0) {
        QSqlQuery trim(db);
        trim.prepare(QStringLiteral("DELETE FROM history WHERE id IN (SELECT id FROM history ORDER "
                                    "BY last_at DESC, id DESC LIMIT -1 OFFSET :limit)"));
        trim.bindValue(QStringLiteral(":limit"), limit);
        done = trim.exec();
    }
    if (!done || !db.commit()) {
        db.rollback();
        return HistoryFailure::Failed;
    }
    return std::nullopt;
}

std::optional<HistoryFailure> HistoryStore::setTranslation(const QString& text,
                                                           const QString& translation,
                                                           const QString& service) {
    if (auto failure = openForWriting())
        return failure;
    QSqlQuery query = m_connection->query();
    query.prepare(QStringLiteral(
        "UPDATE history SET translation = :translation, service = :service WHERE text = :text"));
    query.bindValue(QStringLiteral(":translation"), notNull(cappedHistoryText(translation)));
    query.bindValue(QStringLiteral(":service"), notNull(service));
    query.bindValue(QStringLiteral(":text"), notNull(cappedHistoryText(text)));
    return query.exec() ? std::nullopt : std::optional(HistoryFailure::Failed);
}

HistoryPage HistoryStore::page(const QString& search, qint64 offset, qint64 rows) {
    HistoryPage page;
    bool empty = false;
    if (auto failure = openForReading(empty)) {
        page.failure = failure;
        return page;
    }
    // Wanted for writing, opened for reading only: lookups are not kept.
    page.readOnly = m_connection && !m_connection->writer && m_writable;
    if (empty)
        return page;
    const QString where = whereSearch(search);
    QSqlQuery count = m_connection->query();
    count.prepare(QStringLiteral("SELECT count(*) FROM history") + where);
    bindSearch(count, search);
    if (!count.exec() || !count.next()) {
        page.failure = failureOf(count.lastError());
        return page;
    }
    page.total = count.value(0).toLongLong();
    QSqlQuery query = m_connection->query();
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM history%2 ORDER BY last_at DESC, id DESC LIMIT "
                                 ":rows OFFSET :offset")
                      .arg(columnList(m_connection->version), where));
    bindSearch(query, search);
    query.bindValue(QStringLiteral(":rows"), rows < 0 ? -1 : rows);
    query.bindValue(QStringLiteral(":offset"), std::max<qint64>(offset, 0));
    if (!query.exec()) {
        page.failure = failureOf(query.lastError());
        return page;
    }
    while (query.next())
        page.entries.append(entryAt(query, m_connection->version));
    // A damaged page ends the rows early, with an error.
    if (query.lastError().isValid())
        page.failure = failureOf(query.lastError());
    return page;
}

std::optional<HistoryEntry> HistoryStore::remove(const QString& text,
                                                 std::optional<HistoryFailure>& failure) {
    failure = openForWriting();
    if (failure)
        return std::nullopt;
    QSqlQuery query = m_connection->query();
    query.prepare(QStringLiteral("DELETE FROM history WHERE text = :text RETURNING %1")
                      .arg(columnList(kSchemaVersion)));
    query.bindValue(QStringLiteral(":text"), notNull(text));
    if (!query.exec()) {
        failure = HistoryFailure::Failed;
        return std::nullopt;
    }
    std::optional<HistoryEntry> removed;
    if (query.next())
        removed = entryAt(query, kSchemaVersion);
    query.finish();
    return removed;
}

std::optional<HistoryFailure> HistoryStore::restore(const HistoryEntry& entry) {
    if (auto failure = openForWriting())
        return failure;
    QSqlQuery query = m_connection->query();
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO history (%1) VALUES (%2)")
                      .arg(columnList(kSchemaVersion), columnList(kSchemaVersion, ":")));
    bindEntry(query, cappedForHistory(entry));
    return query.exec() ? std::nullopt : std::optional(HistoryFailure::Failed);
}

// Deleted rows are overwritten (secure_delete), the file is rebuilt without
// them and the log is emptied: nothing of a cleared history stays on disk
// to come back.
std::optional<HistoryFailure> HistoryStore::clear() {
    if (!m_connection && !QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return std::nullopt; // nothing to clear, and nothing is made for it
    if (auto failure = openForWriting())
        return failure;
    QSqlQuery query = m_connection->query();
    // VACUUM cannot run inside a transaction, so these are separate statements. The checkpoint
    // comes last because the rebuild itself goes through the log.
    if (!query.exec(QStringLiteral("DELETE FROM history")) ||
        !query.exec(QStringLiteral("VACUUM")) ||
        !query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        return HistoryFailure::Failed;
    return std::nullopt;
}

namespace {

// Every row of the damaged file that can still be read, in id order: a
// range that fails is skipped over in ever longer steps, so one bad page
// costs a few attempts, not one per id.
constexpr qsizetype kMaxSalvagedRows = 1000000;

QList<HistoryEntry> readableRows(const QString& path) {
    QList<HistoryEntry> rows;
    const QString name = uniqueConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (db.open()) {
            // A damaged file may not say its version: then its rows are
            // read as the first version wrote them.
            QSqlQuery versionQuery(db);
            const int version =
                std::clamp(schemaVersion(versionQuery).value_or(1), 1, kSchemaVersion);
            versionQuery.finish();
            qint64 after = 0;
            qint64 step = 1;
            for (int misses = 0; misses < 48;) {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                query.prepare(QStringLiteral("SELECT %1, id FROM history WHERE id > :after "
                                             "ORDER BY id LIMIT 256")
                                  .arg(columnList(version)));
                query.bindValue(QStringLiteral(":after"), after);
                const qint64 before = after;
                int got = 0;
                if (query.exec())
                    for (; query.next(); ++got) {
                        rows.append(entryAt(query, version));
                        after = query.value(columnCount(version)).toLongLong();
                    }
                // A damaged index may give ids out of order: a query that
                // does not move on counts as one that failed.
                const bool failed =
                    !query.lastError().text().trimmed().isEmpty() || (got > 0 && after <= before);
                if (after < before)
                    after = before;
                if ((!failed && got == 0) || rows.size() > kMaxSalvagedRows)
                    break; // the end
                if (failed && after == before) {
                    // Skipped in ever longer steps, never past the largest id.
                    if (after > std::numeric_limits<qint64>::max() - step)
                        break;
                    after += step;
                    step = std::min(step * 2, qint64(1) << 40);
                    ++misses;
                } else if (failed) {
                    step = 1;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

MovedAside HistoryStore::moveAside() {
    MovedAside moved;
    release();
    const QFileInfo info(m_path);
    if (!info.exists())
        return moved;
    // Beside it, with the time in its name: never over an earlier one.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString keptAs =
        info.absolutePath() + QStringLiteral("/sivra-history.damaged-%1.sqlite").arg(stamp);
    for (int n = 2; QFileInfo::exists(keptAs); ++n)
        keptAs = info.absolutePath() +
                 QStringLiteral("/sivra-history.damaged-%1-%2.sqlite").arg(stamp).arg(n);
    if (!QFile::rename(m_path, keptAs)) {
        moved.failure = writable(info) ? HistoryFailure::Failed : HistoryFailure::ReadOnly;
        return moved;
    }
    // The log's files go with it: a new history must not take them for its own.
    for (const char* side : {"-wal", "-shm"})
        QFile::rename(m_path + QLatin1String(side), keptAs + QLatin1String(side));
    moved.keptAs = keptAs;
    const QList<HistoryEntry> rows = readableRows(keptAs);
    for (const HistoryEntry& entry : rows) {
        if (restore(entry))
            break;
        ++moved.salvaged;
    }
    if (rows.isEmpty())
        moved.failure = openForWriting(); // an empty new history, made now
    return moved;
}

} // namespace sivra::services

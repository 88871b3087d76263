#include "sivra/services/key_value_store.h"

#include "sivra/base/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace sivra::services {

FileKeyValueStore::FileKeyValueStore(QString folder) : m_folder(std::move(folder)) {}

QString FileKeyValueStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Keys are the popup's own constants ("sivra.settings"), never user input.
QString FileKeyValueStore::pathOf(const QString& key) const {
    return m_folder + QLatin1Char('/') + key + QStringLiteral(".json");
}

// Only a regular file of sensible size is read: a FIFO would block the popup
// in open(), a link to /dev/zero would never end. Text that is not UTF-8
// would come back with its bad bytes replaced, and written back so. Anything
// else reads as nothing stored (the defaults), and stays as it is until the
// next change.
std::optional<QString> FileKeyValueStore::get(const QString& key) const {
    const QString path = pathOf(key);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxValueBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxValueBytes + 1);
    if (bytes.size() > kMaxValueBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The same checks get() makes, short of reading: a change must not pay for
// reading a large file twice.
bool FileKeyValueStore::isUnreadable(const QString& key) const {
    const QString path = pathOf(key);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxValueBytes)
        return true;
    QFile file(path);
    return !file.open(QIODevice::ReadOnly);
}

bool FileKeyValueStore::holds(const QString& key) const {
    const QFileInfo info(pathOf(key));
    return info.exists() || info.isSymLink();
}

// The writer keeps the reader's ceiling, and writes only over a regular
// file (see writeFileAtomically): a favorites file that is a link is left
// alone, never written through.
bool FileKeyValueStore::set(const QString& key, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    if (bytes.size() > kMaxValueBytes)
        return false;
    // The user's own lists and choices: readable by the user alone.
    return !base::writeFileAtomically(pathOf(key), bytes, 0600);
}

std::optional<QString> MemoryKeyValueStore::get(const QString& key) const {
    if (unreadableKeys.contains(key))
        return std::nullopt;
    auto it = m_values.find(key);
    return it == m_values.end() ? std::nullopt : std::optional<QString>(*it);
}

bool MemoryKeyValueStore::isUnreadable(const QString& key) const {
    return unreadableKeys.contains(key);
}

bool MemoryKeyValueStore::holds(const QString& key) const {
    return m_values.contains(key) || unreadableKeys.contains(key);
}

bool MemoryKeyValueStore::set(const QString& key, const QString& value) {
    if (failWrites)
        return false;
    m_values.insert(key, value);
    return true;
}

} // namespace sivra::services

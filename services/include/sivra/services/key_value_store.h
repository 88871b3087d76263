#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace sivra::services {

// The popup's persistent storage: text values under text keys.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<QString> get(const QString& key) const = 0;
    // False when the value could not be stored; the old value then stays.
    virtual bool set(const QString& key, const QString& value) = 0;
    // Something is stored under the key but cannot be read (too large, not a
    // regular file, unreadable): get() then answers none, and a change made
    // from that must not replace what is there.
    virtual bool isUnreadable(const QString& key) const = 0;
    // Whether anything at all is stored under the key, readable or not.
    virtual bool holds(const QString& key) const = 0;
};

// One file per key in a folder (by default the per-user data folder). Every
// write goes to a temporary file that then replaces the old one, so a crash
// at any moment leaves either the old or the new value, never a mix.
class FileKeyValueStore final : public KeyValueStore {
public:
    // A larger stored value reads as none and is never written, so every
    // value written can be read back.
    static constexpr qint64 kMaxValueBytes = 16 * 1024 * 1024;

    explicit FileKeyValueStore(QString folder = defaultFolder());

    static QString defaultFolder(); // QStandardPaths::AppDataLocation
    QString pathOf(const QString& key) const;

    std::optional<QString> get(const QString& key) const override;
    bool set(const QString& key, const QString& value) override;
    bool isUnreadable(const QString& key) const override;
    bool holds(const QString& key) const override;

private:
    QString m_folder;
};

class MemoryKeyValueStore final : public KeyValueStore {
public:
    std::optional<QString> get(const QString& key) const override;
    bool set(const QString& key, const QString& value) override;
    bool isUnreadable(const QString& key) const override;
    bool holds(const QString& key) const override;

    bool failWrites = false;
    QStringList unreadableKeys;

private:
    QHash<QString, QString> m_values;
};

} // namespace sivra::services

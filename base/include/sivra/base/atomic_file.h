#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sivra::base {

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so readers and crashes see the old content or the new, never a
// mix. Only a regular file is ever replaced: a symbolic link, a device, a
// FIFO or a folder at `path` is refused with an error and left as it is, so
// a write never reaches another place through a link. Creates the folder
// when needed. A file replaced keeps its mode; a new one gets `newFileMode`
// from its first byte (0600 for what is the user's own: favorites,
// settings). Returns the error text, or none on success.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           unsigned newFileMode = 0644);

} // namespace sivra::base

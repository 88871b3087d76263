#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sivra::services {

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so readers and crashes see the old content or the new, never a
// mix. Only a regular file is ever replaced: a symbolic link, a device, a
// FIFO or a folder at `path` is refused with an error and left as it is, so
// a write never reaches another place through a link. Creates the folder
// when needed. Returns the error text, or none on success.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace sivra::services

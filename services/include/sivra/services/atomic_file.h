#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sivra::services {

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so readers and crashes see the old content or the new, never a
// mix; a link at `path` is replaced, not written through. Creates the folder
// when needed. Returns the error text, or none on success.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace sivra::services

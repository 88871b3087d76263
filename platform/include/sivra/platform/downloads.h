#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sivra::platform {

// Posters go to the user's Downloads folder: they are written there and
// shown there, never anywhere else. Every check resolves real paths, so ".."
// and symbolic links that lead out of the folder are refused.

QString downloadsFolder();

// The resolved path to use for `path`, or none when it lies outside
// `downloads` (or is not absolute, or its folder does not exist).
std::optional<QString> admittedDownloadsPath(const QString& path,
                                             const QString& downloads = downloadsFolder());

// Writes `bytes` to `path` (replacing the file atomically); an error text on
// failure or refusal.
std::optional<QString> writeDownloadsFile(const QString& path, const QByteArray& bytes,
                                          const QString& downloads = downloadsFolder());

// Shows the file in the file manager (its folder where the file manager
// cannot select it).
std::optional<QString> revealFile(const QString& path,
                                  const QString& downloads = downloadsFolder());

} // namespace sivra::platform

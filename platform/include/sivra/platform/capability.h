#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace sivra::platform {

// What the page may do to the system on its own: write files inside the
// user's Downloads folder, open web, mail and phone links, and reveal a file
// inside Downloads. Every check resolves real paths, so ".." and symbolic
// links that lead out of the folder are refused.

QString downloadsFolder();

// The resolved path to use for `path`, or none when it lies outside
// `downloads` (or is not absolute, or its folder does not exist).
std::optional<QString> admittedDownloadsPath(const QString& path,
                                             const QString& downloads = downloadsFolder());

bool isAdmittedUrl(const QUrl& url);

// Writes `bytes` to `path` (replacing the file atomically); an error text on
// failure or refusal.
std::optional<QString> writeDownloadsFile(const QString& path, const QByteArray& bytes,
                                          const QString& downloads = downloadsFolder());

std::optional<QString> openUrl(const QUrl& url);

// Shows the file in the file manager (its folder where the file manager
// cannot select it).
std::optional<QString> revealFile(const QString& path,
                                  const QString& downloads = downloadsFolder());

} // namespace sivra::platform

#pragma once

#include <QString>

#include <string>

namespace sivra::services {

struct FileBytes {
    bool ok = false;
    std::string bytes; // the whole file, when ok
    QString error;     // otherwise: the system's message and " (os error N)"
};

// Reads a whole file; a folder, a missing file or a read error fail with the
// system's message followed by " (os error N)".
FileBytes readFileBytes(const QString& path);

struct TextFileResult {
    bool ok = false;
    QString text;  // the whole file, exactly as stored, when ok
    QString error; // otherwise
};

// Reads a whole file as UTF-8. Errors: the system's message followed by
// " (os error N)", or "stream did not contain valid UTF-8".
TextFileResult readTextFile(const QString& path);

} // namespace sivra::services

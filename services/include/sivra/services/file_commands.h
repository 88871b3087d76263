#pragma once

#include <QString>

namespace sivra::services {

struct TextFileResult {
    bool ok = false;
    QString text;  // the whole file, exactly as stored, when ok
    QString error; // otherwise
};

// Reads a whole file as UTF-8. Errors: the system's message followed by
// " (os error N)", or "stream did not contain valid UTF-8".
TextFileResult readTextFile(const QString& path);

} // namespace sivra::services

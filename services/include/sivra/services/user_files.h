#pragma once

#include "sivra/services/failure.h"

#include <QString>

#include <string>

namespace sivra::services {

struct FileBytes {
    bool ok = false;
    std::string bytes; // the file, when ok
    Failure failure;   // otherwise; the detail is the system's message and " (os error N)", or why
    bool truncated = false; // only the first bytes were read (see readUserFile)
};

// What a user's file may be: larger files are refused, or only their start
// is read when `cutAtLimit`.
struct FileLimit {
    qint64 maxBytes;
    bool cutAtLimit;
};

// Images to recognise: screenshots and photos are well under this.
inline constexpr FileLimit kImageFileLimit{20 * 1024 * 1024, false};

// Reads a file a user chose, which may be anything: only a regular file is
// read (a FIFO, a device, a folder or a link loop fail at once, and opening
// never waits for a writer), and never more than the limit. Errors: the
// system's message followed by " (os error N)", "not a regular file", or
// "too large (N MiB; at most M MiB)". Blocking only on a slow disk: call it
// off the GUI thread.
FileBytes readUserFile(const QString& path, FileLimit limit);

// Reads a text file as UTF-8 through readUserFile: a file longer than the
// lookup's cap is cut there, at white space, as a long selection is. Errors:
// those of readUserFile, or "stream did not contain valid UTF-8".
TextOutcome readTextFile(const QString& path);
// The decoding half of readTextFile: the bytes read (cut at the limit when
// `truncated`) as UTF-16 with a byte-order mark, or UTF-8.
TextOutcome decodeTextFile(FileBytes file);

} // namespace sivra::services

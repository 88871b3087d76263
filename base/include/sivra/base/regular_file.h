#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace sivra::base {

// A file from outside (a user's choice, a desktop portal's answer) opened
// for reading only if it is a regular file. Opening never waits: a FIFO
// would otherwise block the opener until a writer came, and is refused here
// like a device or a folder.
struct OpenedFile {
    int fd = -1;          // open when ok()
    int error = 0;        // errno of a failed open or fstat
    bool regular = false; // false: not a regular file (fd closed)
    bool folder = false;  // what stood there was a folder
    off_t size = 0;
    bool ok() const { return fd >= 0; }
};
OpenedFile openRegularFile(const QString& path);

// The whole of a regular file of at most `maxBytes`, or the reason it was
// not read (the system's message, "not a regular file" or "too large").
struct ReadFile {
    bool ok = false;
    QByteArray bytes;
    QString error;
};
ReadFile readRegularFile(const QString& path, qint64 maxBytes);

} // namespace sivra::base

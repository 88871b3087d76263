// The Anki import file holds whatever the user looked up: any text in the
// fields gives the header and one row per note, two tab-separated fields,
// never a line a field could start.

#include "sivra/services/anki.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Fields are cut from the input at each 0x1f byte, four to a note.
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\x1f');
    QList<sivra::services::AnkiNote> notes;
    for (qsizetype i = 0; i + 3 < parts.size(); i += 4)
        notes.append({QString::fromUtf8(parts[i]), QString::fromUtf8(parts[i + 1]),
                      QString::fromUtf8(parts[i + 2]), QString::fromUtf8(parts[i + 3])});
    const QByteArray text = sivra::services::ankiImportText(notes);
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype rows = 0;
    for (const QByteArray& line : lines) {
        if (line.startsWith('#'))
            continue; // the header
        require(line.count('\t') == 1);
        require(!line.contains('\r'));
        ++rows;
    }
    // A row starting with "#" would be a comment to Anki, and missing here.
    require(rows == notes.size());
    return 0;
}

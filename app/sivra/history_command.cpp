#include "history_command.h"

#include "usage.h"

#include "sivra/engine/json.h"
#include "sivra/services/key_value_store.h"
#include "sivra/services/outside_text.h"
#include "sivra/services/user_settings.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace sivra::app {
namespace {

constexpr const char* kHistoryUsage =
    "Usage: sivra history [--json]\n"
    "       sivra history clear\n"
    "\n"
    "Lists the texts looked up, newest first: the last time, how often, the text\n"
    "and its translation. --json writes one object a line: text, englishText,\n"
    "ipa, translation, at (milliseconds since 1970), count. \"clear\" removes\n"
    "every entry for good.\n";

const char* failureText(services::HistoryFailure failure) {
    switch (failure) {
    case services::HistoryFailure::CannotOpen:
        return "the history file cannot be opened (no folder for it, or the disk refuses)";
    case services::HistoryFailure::ReadOnly:
        return "the history file or its folder may not be written; it is only read";
    case services::HistoryFailure::Locked:
        return "another program holds the history file locked; try again when it lets go";
    case services::HistoryFailure::Damaged:
        return "the history file is damaged; open 历史记录 in SIVRA to keep it aside and start "
               "a new one with what can be read";
    case services::HistoryFailure::NotHistory:
        return "the history file holds something else; it is left as it is";
    case services::HistoryFailure::Failed:
        break;
    }
    return "the history file could not be read or changed";
}

// One line a field: a line break or a tab inside would start another.
QString oneLine(const QString& text) {
    QString line = services::terminalSafe(text);
    // Characters are replaced one for one, so a "\r\n" still present here becomes two spaces.
    for (QChar& c : line) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return line;
}

// Written by hand: the members keep their documented order, which
// QJsonObject (sorted by name) would not.
std::string jsonLine(const services::HistoryEntry& entry) {
    std::string out = "{";
    // Holds pointers into the entry, so the texts are not copied before they are escaped.
    const std::pair<const char*, const QString*> texts[] = {{"text", &entry.text},
                                                            {"englishText", &entry.englishText},
                                                            {"ipa", &entry.ipa},
                                                            {"translation", &entry.translation}};
    for (const auto& [name, value] : texts) {
        engine::appendJsonString(out, name);
        out += ':';
        engine::appendJsonString(out, value->toStdString());
        // A comma after the last text is right too, because "at" always follows it.
        out += ',';
    }
    // Both are numbers and need no quotes, so the object ends like "at":0,"count":2}.
    out += "\"at\":" + std::to_string(entry.lastAt) + ",\"count\":" + std::to_string(entry.count);
    return out + '}';
}

bool writeOut(const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) ==
           std::size_t(bytes.size());
}

int listHistory(bool json) {
    // The store is a temporary that is gone after this statement; only the page is used from here
    // on.
    const services::HistoryPage page = openHistory()->page({}, 0, -1);
    if (page.failure)
        return historyFailed(*page.failure);
    bool written = true;
    for (const services::HistoryEntry& entry : page.entries) {
        QByteArray line;
        if (json) {
            line = QByteArray::fromStdString(jsonLine(entry));
        } else {
            const QString when = QDateTime::fromMSecsSinceEpoch(entry.lastAt)
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            // The two texts go in through one arg() call. Chained calls would search the inserted
            // text again, so a looked-up "%4" would be replaced by the translation.
            line = QStringLiteral("%1\t×%2\t%3\t%4")
                       .arg(when)
                       .arg(entry.count)
                       .arg(oneLine(entry.text), oneLine(entry.translation))
                       .toUtf8();
        }
        // After the first failed write the rest is skipped, so the output stops at the break
        // instead of going on with a gap.
        written = written && writeOut(line + '\n');
    }
    // fwrite may only have filled the buffer; a full disk or a closed pipe can show first at the
    // flush, so success is decided here.
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "sivra: cannot write to standard output\n");
        return 1;
    }
    return 0;
}

} // namespace

int historyFailed(services::HistoryFailure failure) {
    std::fprintf(stderr, "sivra: %s (%s)\n", failureText(failure),
                 services::HistoryStore::defaultPath().toLocal8Bit().constData());
    return 1;
}

std::unique_ptr<services::HistoryStore> openHistory() {
    services::FileKeyValueStore files;
    auto store = std::make_unique<services::HistoryStore>(services::HistoryStore::defaultPath());
    // Set before the store is handed out, so listing and clearing both work under the same
    // setting.
    store->setWritable(services::loadSettings(files).keepHistory);
    return store;
}

int runHistoryCommand(int argc, char** argv) {
    if (asksForHelp(argc, argv)) {
        std::fputs(kHistoryUsage, stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SIVRA"));
    if (argc == 3 && std::strcmp(argv[2], "clear") == 0) {
        if (const auto failure = openHistory()->clear())
            return historyFailed(*failure);
        std::puts("The history is empty.");
        return 0;
    }
    // With three arguments only --json gets past this test, so argc == 3 alone tells the format.
    if (argc == 2 || (argc == 3 && std::strcmp(argv[2], "--json") == 0))
        return listHistory(argc == 3);
    // Names the last argument: "history --json extra" complains about "extra".
    return commandUsageError(kHistoryUsage, std::string("unknown argument: ") + argv[argc - 1]);
}

} // namespace sivra::app

#include "export_command.h"

#include "history_command.h"
#include "usage.h"

#include "sivra/base/atomic_file.h"
#include "sivra/services/anki.h"
#include "sivra/services/favorites.h"
#include "sivra/services/key_value_store.h"
#include "sivra/services/user_settings.h"

#include "sivra/services/config_file.h"
#include "sivra/services/outside_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace sivra::app {
namespace {

constexpr const char* kExportUsage =
    "Usage: sivra export anki [--history] FILE\n"
    "       sivra export anki --connect [--history]\n"
    "\n"
    "Writes the favorites (with --history, the lookup history) as a file Anki's\n"
    "text import reads (Anki 2.1.54 or later: deck SIVRA, note type Basic, tag\n"
    "sivra; FILE - for standard output), or with --connect adds them to Anki\n"
    "through the AnkiConnect add-on (ANKICONNECT_URL, else\n"
    "http://127.0.0.1:8765), each with its sound; cards the deck holds\n"
    "already are skipped.\n";

// Once parse has returned a request, exactly one of connect and a non-empty file is set, which
// lets the caller choose the output by connect alone.
struct ExportRequest {
    bool history = false;
    bool connect = false;
    QString file;
};

int usageError(const std::string& problem) {
    return commandUsageError(kExportUsage, problem);
}

// None, with the problem said, when the arguments do not make a request.
std::optional<ExportRequest> parse(int argc, char** argv, int& status) {
    ExportRequest request;
    if (argc < 3 || std::strcmp(argv[2], "anki") != 0) {
        status = usageError("the one export is \"anki\"");
        return std::nullopt;
    }
    // Options start at index 3, after the program, the subcommand and "anki", and may come before
    // or after the file name.
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--history")
            request.history = true;
        else if (argument == "--connect")
            request.connect = true;
        else if (request.file.isEmpty() && (argument == "-" || argument.rfind("--", 0) != 0))
            request.file = QString::fromLocal8Bit(argv[i]);
        else {
            // Reached by an unknown option beginning with two dashes and by a second file name. A
            // name with one dash, such as "-x", is taken as a file.
            status = usageError("unexpected argument: " + argument);
            return std::nullopt;
        }
    }
    // Equal values mean both or neither were given: --connect with a file compares true with true,
    // and no argument at all compares false with false. Both are refused, with a message for each.
    if (request.connect == !request.file.isEmpty()) {
        status = usageError(request.connect ? "--connect writes no file"
                                            : "name the FILE to write, or give --connect");
        return std::nullopt;
    }
    return request;
}

// The notes to export, newest first; none when the history cannot be read.
std::optional<QList<services::AnkiNote>> notesOf(const ExportRequest& request, int& status) {
    QList<services::AnkiNote> notes;
    if (request.history) {
        const services::HistoryPage page = openHistory()->page({}, 0, -1);
        if (page.failure) {
            status = historyFailed(*page.failure);
            return std::nullopt;
        }
        for (const services::HistoryEntry& entry : page.entries)
            notes << services::ankiNoteOf(entry);
    } else {
        services::FileKeyValueStore files;
        for (const services::Favorite& favorite : services::loadFavorites(files))
            notes << services::ankiNoteOf(favorite);
    }
    return notes;
}

int writeFile(const QString& file, const QList<services::AnkiNote>& notes) {
    QByteArray text = services::ankiImportText(notes);
    if (file == QStringLiteral("-")) {
        // Stored text may hold escape sequences (one sets the clipboard): on
        // a terminal they are shown, not obeyed; a pipe gets the file as is.
        if (isatty(fileno(stdout)))
            text = services::terminalSafe(QString::fromUtf8(text)).toUtf8();
        if (std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) ==
                std::size_t(text.size()) &&
            std::fflush(stdout) == 0)
            return 0;
        std::fprintf(stderr, "sivra: cannot write to standard output\n");
        return 1;
    }
    // The cards are the user's own words, as private as the history.
    if (const auto error = base::writeFileAtomically(file, text, 0600)) {
        std::fprintf(stderr, "sivra: cannot write %s: %s\n", file.toLocal8Bit().constData(),
                     error->toLocal8Bit().constData());
        return 1;
    }
    std::printf("%lld notes written to %s\n", static_cast<long long>(notes.size()),
                file.toLocal8Bit().constData());
    return 0;
}

// ANKICONNECT_URL as the user gave it (the default when unset), for
// messages: never its password.
QString givenAnkiAddress() {
    const QString given = services::settingValue(QStringLiteral("ANKICONNECT_URL"));
    return given.isEmpty() ? services::AnkiConnect::defaultUrl().toString() : given;
}

bool isLoopback(const QUrl& url) {
    const QHostAddress address(url.host());
    return url.host() == QStringLiteral("localhost") || (!address.isNull() && address.isLoopback());
}

std::string failureLine(const services::AnkiOutcome& outcome) {
    const std::string address = services::shownAddress(givenAnkiAddress()).toStdString();
    switch (*outcome.failure) {
    case services::AnkiFailure::NotRunning:
        return "no Anki answers at " + address +
               "; start Anki with the AnkiConnect add-on (code 2055492159)";
    case services::AnkiFailure::TimedOut:
        return "nothing answered in time at " + address;
    case services::AnkiFailure::Refused:
        return "Anki refused: " + services::terminalLine(outcome.detail).toStdString();
    case services::AnkiFailure::BadAnswer:
        return "what answers at " + address + " is not AnkiConnect";
    case services::AnkiFailure::BadAddress:
        return "ANKICONNECT_URL is not an http address: " + address;
    }
    return "Anki could not be reached";
}

// On a terminal, how far the sending is and how fast, on one line that is
// written over; nothing when the output goes to a file.
services::AnkiConnect::Progress progressLine() {
    if (!isatty(fileno(stderr)))
        return {};
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [clock](qsizetype sent, qsizetype total) {
        const double minutes = std::max(1.0, double(clock->elapsed())) / 60000.0;
        std::fprintf(stderr, "\rsent %lld of %lld cards (%.0f a minute)%s",
                     static_cast<long long>(sent), static_cast<long long>(total),
                     double(sent) / minutes, sent == total ? "\n" : "");
        std::fflush(stderr);
    };
}

int sendToAnki(const QList<services::AnkiNote>& notes) {
    services::FileKeyValueStore files;
    const services::SpeechOptions voice = services::loadSettings(files).speech();
    services::AnkiConnect anki;
    // The user's history leaves this computer: said once, before it goes.
    const QUrl url = services::AnkiConnect::defaultUrl();
    if (url.isValid() && !url.host().isEmpty() && !isLoopback(url))
        std::fprintf(stderr, "sivra: the cards go to %s, not to this computer%s\n",
                     services::shownAddress(givenAnkiAddress()).toLocal8Bit().constData(),
                     url.scheme() == QStringLiteral("http") ? ", unencrypted" : "");
    int status = 0;
    anki.addNotes(
        notes,
        [&anki, voice](const QString& text, auto done) {
            services::renderSpeech(text, voice, &anki, std::move(done));
        },
        [&status](const services::AnkiOutcome& outcome) {
            if (outcome.failure)
                std::fprintf(stderr, "sivra: %s\n", failureLine(outcome).c_str());
            // Counts of nothing done would read as a result when Anki never answered.
            if (!outcome.failure || outcome.added > 0 || outcome.skipped > 0)
                std::printf("added %d, skipped %d (in the deck already)\n", outcome.added,
                            outcome.skipped);
            if (outcome.withoutAudio > 0 && outcome.added > 0)
                std::printf("%d without sound: the voice could not be rendered\n",
                            outcome.withoutAudio);
            if (outcome.soundGivenUp)
                std::printf("the voice failed %d cards in a row: the rest went without sound\n",
                            services::AnkiConnect::kSoundFailuresInARow);
            status = outcome.failure ? 1 : 0;
            QCoreApplication::exit(status);
        },
        progressLine());
    QCoreApplication::exec();
    return status;
}

} // namespace

int runExportCommand(int argc, char** argv) {
    if (asksForHelp(argc, argv)) {
        std::fputs(kExportUsage, stdout);
        return 0;
    }
    int status = 0;
    const auto request = parse(argc, argv, status);
    if (!request)
        return status;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SIVRA"));
    const auto all = notesOf(*request, status);
    if (!all)
        return status;
    const QList<services::AnkiNote> notes = services::notesWithChinese(*all);
    if (notes.size() < all->size())
        std::fprintf(stderr, "sivra: %lld entries without Chinese left out\n",
                     static_cast<long long>(all->size() - notes.size()));
    return request->connect ? sendToAnki(notes) : writeFile(request->file, notes);
}

} // namespace sivra::app

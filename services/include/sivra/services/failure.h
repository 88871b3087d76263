#pragma once

#include <QString>

namespace sivra::services {

// Why reading a file or recognising an image gave nothing, or why a request
// over the network failed (translation has kinds of its own,
// engine::TranslationFailureKind, which its services' answers speak in). The
// kind decides what the user is told; the detail is the reader's or the
// service's own words (an OS message, a URL, a server's text), for the
// command line and for a cause no kind names.
enum class FailureKind {
    Other,            // the detail says it
    ServiceSaid,      // the service's own message, in the detail
    Unreachable,      // no answer from the service (no network, refused redirect)
    BadAddress,       // the service's address or key cannot be used
    UnreadableAnswer, // the answer broke off or could not be read
    EmptyAnswer,      // the transfer ended with nothing to read
    TimedOut,
    TooMuchText,  // the recogniser gave more than it may
    NotInstalled, // the helper program is missing
    NotAnImage,
    NotARegularFile,
    TooLarge,
    NotText, // not UTF-8 or UTF-16 text
    NoSuchFile,
    NoPermission,
    IsAFolder,
    LinkLoop,
    HttpStatus, // `status` holds the number
    Tls,        // no secure connection
};

struct Failure {
    FailureKind kind = FailureKind::Other;
    QString detail;
    int status = 0; // the HTTP status, when an answer's status is the cause

    bool operator==(const Failure&) const = default;
};

// The text a file or an image gave, or why there is none: the one outcome
// of every road that brings text in from outside.
struct TextOutcome {
    bool ok = false;
    QString text;    // when ok
    Failure failure; // when not ok

    static TextOutcome success(QString text) { return {true, std::move(text), {}}; }
    static TextOutcome failed(FailureKind kind, QString detail) {
        return {false, {}, {kind, std::move(detail)}};
    }
    static TextOutcome failed(Failure failure) { return {false, {}, std::move(failure)}; }
};

} // namespace sivra::services

#pragma once

#include "sivra/services/failure.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace sivra::services {

// How images are recognised. With an OCR.space key (OCR_API_KEY) the image
// goes to OCR_ENDPOINT; without one, or with OCR_ENGINE=tesseract, it is
// recognised on this machine by Tesseract in a helper process.
struct OcrConfig {
    QString endpoint;                          // OCR_ENDPOINT: https URL of /parse/image
    QString apiKey;                            // OCR_API_KEY; never logged or shown
    QString caFile;                            // extra trusted authorities (PEM)
    bool offline = false;                      // use Tesseract
    QString languages = QStringLiteral("eng"); // OCR_LANGUAGES, Tesseract's "eng+chi_sim" form
    QString helper;                            // the Tesseract helper executable
    int stallMs = 60000;                       // a transfer silent this long is abandoned
    int requestTimeoutMs = 120000;             // REQUEST_TIMEOUT: no call lasts longer
    qint64 maxAnswerBytes = 4 * 1024 * 1024;   // a larger answer is not read
};

OcrConfig loadOcrConfig();

// The recognised text, cleaned (it may be empty), or why there is none.
using OcrCallback = std::function<void(const TextOutcome&)>;

// How the recognised lines become one text. A region of the screen is
// often a paragraph cut mid-word at the line ends, and a learner wants the
// word back: there a letter, a hyphen at the end of a line and a lower-case
// letter starting the next are one word ("exam-" "ple" is "example").
enum class LineEnds { Spaces, JoinHyphenated };

// "image/png" when the lower-cased path ends in ".png", else "image/jpeg".
QString ocrMediaType(const QString& path);
// Carriage returns deleted, hyphenated line ends joined when asked, line
// feeds made spaces, then the pieces between runs of Unicode white space
// joined by single spaces.
QString cleanRecognisedText(const QString& raw, LineEnds lineEnds = LineEnds::Spaces);
// The outcome of an OCR.space answer body, whatever its HTTP status.
TextOutcome parseOcrAnswer(const QByteArray& body, LineEnds lineEnds = LineEnds::Spaces);

// Recognises the text in an image. Each call is independent and asynchronous: the
// file is read off the calling thread, the recognition is awaited, and
// `done` runs on the service's thread. Calls may overlap.
class OcrService : public QObject {
public:
    explicit OcrService(OcrConfig config, QObject* parent = nullptr);

    void recognise(const QString& path, OcrCallback done);
    // A region of the screen, as a PNG image: its line ends are joined as
    // LineEnds::JoinHyphenated says.
    void recogniseRegion(QByteArray png, OcrCallback done);

private:
    void recogniseBytes(const QString& path, QByteArray bytes, LineEnds lineEnds, OcrCallback done);
    void sendToService(const QString& path, const QByteArray& bytes, LineEnds lineEnds,
                       OcrCallback done);
    void runTesseract(const QByteArray& bytes, LineEnds lineEnds, OcrCallback done);

    OcrConfig m_config;
};

} // namespace sivra::services

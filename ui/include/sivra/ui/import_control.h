#pragma once

#include "sivra/ui/popup_context.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace sivra::ui {

class FileDialog;

// The file import's image test: png, jpg, jpeg, webp, bmp or gif after a
// dot, in any letter case (the dialog offers fewer kinds than count as
// images here).
bool isImagePath(const QString& path);

// What is read into the popup besides a selection: an image or a text file
// the user chooses, and a region of the screen the program recognised.
// While it is read the popup says what it is at; then the text is looked up,
// or why there is none is said (the whole detail goes to the log).
class ImportControl {
public:
    struct Reach {
        Importer& importer;
        std::function<FileDialog&()> dialog;
        std::function<void()> closeMenu;
        // A reading started: the popup shows it, and drops a passing notice.
        std::function<void()> readingStarted;
        // Read: the text to look up, or none and what to say instead.
        std::function<void(const QString& text)> lookUp;
        std::function<void(const QString& text)> say;
    };

    explicit ImportControl(Reach reach) : m_reach(std::move(reach)) {}

    void importImage();
    void importFile();
    // The program is recognising a region of the screen; then its outcome.
    void recognising();
    void recognisedRegion(const services::TextOutcome& read);

    // What is being read ("识别中…", "读取中…"), while it is; the earlier
    // result is set aside meanwhile, so nothing the new text brings (or
    // fails to) is shown under it, and stays aside until a new one.
    const QString& reading() const { return m_reading; }
    bool resultSetAside() const { return m_resultSetAside; }
    // A lookup starts: its result is the one to show.
    void lookupStarted() {
        m_reading.clear();
        m_resultSetAside = false;
    }

private:
    static QString recognisingText();
    void startReading(const QString& what);
    void choose(const QString& filterName, const QStringList& extensions,
                std::function<void(const QString& path)> chosen);
    Importer::Done lookUpRead(const QString& emptyMessage, const QString& failurePrefix);

    Reach m_reach;
    QString m_reading;
    bool m_resultSetAside = false;
    // Answers that come after the popup went are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sivra::ui

// What the action bar and its menu do: copy, the two imports, the poster.

#include "sivra/base/log.h"
#include "sivra/engine/annotate.h"
#include "sivra/engine/lookup.h"
#include "sivra/ui/event_log.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/popup.h"
#include "sivra/ui/poster.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

#include <cstdio>

namespace sivra::ui {
namespace {

constexpr int kCopiedMs = 1200;

const QStringList kFileExtensions{QStringLiteral("txt"),  QStringLiteral("md"),
                                  QStringLiteral("png"),  QStringLiteral("jpg"),
                                  QStringLiteral("jpeg"), QStringLiteral("webp")};

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

bool isBlank(const QString& text) {
    return engine::isBlankText(text.toStdString());
}

bool systemCopyText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

} // namespace

// The image test of the file import: the dialog offers fewer kinds than
// count as images here.
bool isImagePath(const QString& path) {
    for (const QString& extension : kImageExtensions) {
        if (path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString copyTextOf(const engine::LookupResult& result) {
    const QString text = fromStd(result.englishText) + QLatin1Char('\n') +
                         fromStd(engine::phoneticLine(result.words)) + QLatin1Char('\n') +
                         fromStd(result.translation.value_or(""));
    return text.trimmed();
}

void Popup::toggleMenu() {
    m_menuOpen = !m_menuOpen;
    // Whether Anki answers is asked each time the menu opens: it is opened
    // and closed while SIVRA runs.
    if (m_menuOpen)
        m_ankiControl.probe();
    refresh();
}

void Popup::copyResult() {
    // A long text's phonetics are copied whole or not at all.
    if (!result() || !m_session.allWordsShown())
        return;
    const QString text = copyTextOf(*result());
    const bool copied = m_context.copyText ? m_context.copyText(text) : systemCopyText(text);
    if (!copied)
        return;
    m_justCopied = true;
    refresh();
    // Not cancelled by a second copy: the first timer ends the confirmation.
    schedule(kCopiedMs, [this] {
        m_justCopied = false;
        refresh();
    });
}

void Popup::chooseFile(const QString& filterName, const QStringList& extensions,
                       std::function<void(const QString&)> chosen) {
    m_menuOpen = false;
    refresh();
    QPointer<Popup> self(this);
    m_context.dialog->open(filterName, extensions,
                           [self, chosen = std::move(chosen)](const QStringList& paths) {
                               // Cancelled, or more than one file: nothing to do.
                               if (self && paths.size() == 1)
                                   chosen(paths.first());
                           });
}

void Popup::importImage() {
    chooseFile(QStringLiteral("图片"), kImageExtensions, [this](const QString& path) {
        startReading(QStringLiteral("识别中…"));
        m_context.importer.recogniseImage(
            path, lookUpImported(QStringLiteral("没识别到文字"), QStringLiteral("识别失败：")));
    });
}

void Popup::showRecognising() {
    m_menuOpen = false;
    setView(View::Lookup);
    startReading(QStringLiteral("识别中…"));
}

void Popup::showRecognisedRegion(const services::TextOutcome& read) {
    lookUpImported(QStringLiteral("选区里没识别到文字"), QStringLiteral("识别失败："))(read);
}

void Popup::importFile() {
    chooseFile(QStringLiteral("文本或图片"), kFileExtensions, [this](const QString& path) {
        const bool image = isImagePath(path);
        startReading(image ? QStringLiteral("识别中…") : QStringLiteral("读取中…"));
        auto done =
            lookUpImported(QStringLiteral("文件里没有可用文字"), QStringLiteral("读取失败："));
        if (image)
            m_context.importer.recogniseImage(path, std::move(done));
        else
            m_context.importer.readTextFile(path, std::move(done));
    });
}

// The result on screen is an earlier text's: it goes while the new one is
// read, so nothing the new text brings (or fails to) is shown under it.
void Popup::startReading(const QString& what) {
    m_reading = what;
    m_resultSetAside = true;
    m_message.clear();
    if (eventLogEnabled())
        logEvent("reading", what);
    refresh();
}

Importer::Done Popup::lookUpImported(const QString& emptyMessage, const QString& failurePrefix) {
    return [self = QPointer<Popup>(this), emptyMessage,
            failurePrefix](const services::TextOutcome& read) {
        if (!self)
            return;
        self->m_reading.clear();
        if (!read.ok) {
            // The whole detail for whoever reads the log;
            // a short cause in the UI's language.
            base::logLine(QStringLiteral("[SIVRA] ") + failurePrefix + read.failure.detail);
            self->showMessage(failurePrefix + importFailureCause(read.failure));
            return;
        }
        if (isBlank(read.text)) {
            self->showMessage(emptyMessage);
            return;
        }
        self->m_message.clear();
        self->runLookup(read.text);
    };
}

void Popup::makePoster() {
    m_menuOpen = false;
    refresh();
    if (!result()) {
        showMessage(QStringLiteral("先划词查询，再生成海报"));
        return;
    }
    if (m_session.translationPending()) {
        showMessage(QStringLiteral("翻译完成后再生成海报"));
        return;
    }
    // Said without a timer of its own, which would clear the outcome's
    // message early.
    m_message = QStringLiteral("海报生成中…");
    refresh();
    const qint64 now = m_context.now ? m_context.now() : QDateTime::currentMSecsSinceEpoch();
    const PosterOutcome outcome = renderPoster(*result(), *m_context.posterOutput, now);
    QStringList done;
    // The file is named: the user may look for it. Where no file manager
    // showed it, the message gives the whole path instead, last, where it
    // can wrap and be selected, and for long enough to be copied.
    if (outcome.saved && outcome.revealed)
        done << QStringLiteral("已存到「下载」：") + QFileInfo(outcome.path).fileName();
    if (outcome.copied)
        done << QStringLiteral("已复制图片");
    if (outcome.saved && !outcome.revealed)
        done << QStringLiteral("未能打开文件管理器，海报已存到：") + outcome.path;
    if (!done.isEmpty() && outcome.shortened)
        done.prepend(QStringLiteral("文本较长，海报只含开头"));
    showMessage(done.isEmpty() ? QStringLiteral("海报生成失败") : done.join(QStringLiteral(" · ")),
                outcome.saved && !outcome.revealed ? kPathMessageMs : kMessageMs);
}

} // namespace sivra::ui

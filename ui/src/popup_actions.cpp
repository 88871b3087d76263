// What the action bar and its menu do: copy, the two imports, the poster.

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

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

bool systemCopyText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

} // namespace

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

void Popup::importImage() {
    m_imports.importImage();
}

void Popup::importFile() {
    m_imports.importFile();
}

void Popup::showRecognising() {
    m_menuOpen = false;
    setView(View::Lookup);
    startReading(QStringLiteral("识别中…"));
}

void Popup::showRecognisedRegion(const services::TextOutcome& read) {
    m_imports.recognisedRegion(read);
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

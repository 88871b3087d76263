// What the action bar and its menu do: copy, the two imports, the poster.

#include "sivra/ui/copy_text.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/notice_lines.h"
#include "sivra/ui/popup.h"
#include "sivra/ui/poster.h"

#include <QDateTime>

namespace sivra::ui {
namespace {

constexpr int kCopiedMs = 1200;

} // namespace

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
    const bool copied = m_context.copyText ? m_context.copyText(text) : copyToSystemClipboard(text);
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

void Popup::showRecognising() {
    m_menuOpen = false;
    setView(View::Lookup);
    m_imports.recognising();
}

void Popup::showRecognisedRegion(const services::TextOutcome& read) {
    m_imports.recognisedRegion(read);
}

void Popup::makePoster() {
    m_menuOpen = false;
    refresh();
    if (!result()) {
        showMessage(posterNeedsResultMessage());
        return;
    }
    if (m_session.translationPending()) {
        showMessage(posterWaitsForTranslationMessage());
        return;
    }
    // Said without a timer of its own, which would clear the outcome's
    // message early.
    m_notices->hold(QStringLiteral("海报生成中…"));
    refresh();
    const qint64 now = m_context.now ? m_context.now() : QDateTime::currentMSecsSinceEpoch();
    const PosterOutcome outcome = renderPoster(*result(), *m_context.posterOutput, now);
    // A whole path is shown for long enough to be copied.
    showMessage(posterOutcomeMessage(outcome),
                outcome.saved && !outcome.revealed ? kPathMessageMs : kMessageMs);
}

} // namespace sivra::ui

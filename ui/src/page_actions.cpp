// What the action bar and its menu do: copy, the two imports, the poster.

#include "sivra/engine/unicode.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/popup_page.h"
#include "sivra/ui/poster.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>

namespace sivra::ui {
namespace {

// How long copyResult's confirmation stays, in milliseconds.
constexpr int kCopiedMs = 1200;

// What importFile's dialog offers. isImagePath goes by kImageExtensions instead, so an image kind
// added only here would be read as text.
const QStringList kFileExtensions{QStringLiteral("txt"),  QStringLiteral("md"),
                                  QStringLiteral("png"),  QStringLiteral("jpg"),
                                  QStringLiteral("jpeg"), QStringLiteral("webp")};

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

bool isBlank(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Blank means nothing is left after the engine's own trimming, which also covers empty text.
    // The trimmed view points into bytes, so it is tested while that array lives.
    return engine::trimUnicodeWhiteSpace({bytes.constData(), std::size_t(bytes.size())}).empty();
}

bool systemCopyText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // setText reports no result, so the text is read back to learn whether the copy took.
    return clipboard->text() == text;
}

} // namespace

// The image test of the file import: the dialog offers fewer kinds than
// count as images here.
bool isImagePath(const QString& path) {
    for (const QString& extension : kImageExtensions) {
        // The dot is part of the match: "SCAN.PNG" counts as an image, "notes-png" does not. Only
        // the name is looked at, never the content.
        if (path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString copyTextOf(const engine::LookupResult& result) {
    QStringList phonetics;
    for (const engine::WordToken& word : result.words) {
        // Words without a phonetic are left out and leave no gap in the line.
        if (word.phonetic)
            phonetics << fromStd(*word.phonetic);
    }
    const QString text = fromStd(result.englishText) + QLatin1Char('\n') +
                         phonetics.join(QLatin1Char(' ')) + QLatin1Char('\n') +
                         fromStd(result.translation.value_or(""));
    // English, phonetics and translation take a line each. Trimming drops the line breaks that
    // missing parts leave at the ends: "Hi" with /haɪ/ and no translation gives two lines. A gap
    // in the middle stays.
    return text.trimmed();
}

void PopupPage::toggleMenu() {
    m_menuOpen = !m_menuOpen;
    refresh();
}

void PopupPage::copyResult() {
    if (!m_result)
        return;
    const QString text = copyTextOf(*m_result);
    // The context's copy function, if set, takes the place of the system clipboard. A failed copy
    // shows no confirmation.
    const bool copied = m_context.copyText ? m_context.copyText(text) : systemCopyText(text);
    if (!copied)
        return;
    m_justCopied = true;
    refresh();
    // Not cancelled by a second copy: the first timer ends the confirmation.
    schedule(kCopiedMs, [this] {
        // With copies at 0 and 1000 ms the confirmation ends at 1200 ms, and the second timer, at
        // 2200 ms, finds it already off.
        m_justCopied = false;
        refresh();
    });
}

void PopupPage::chooseFile(const QString& filterName, const QStringList& extensions,
                           std::function<void(const QString&)> chosen) {
    // Closed before the dialog opens, so the menu is gone even if the user cancels.
    m_menuOpen = false;
    refresh();
    // The page may be destroyed while the dialog is open. The imports' callbacks capture a bare
    // this and rely on the check of self made before chosen is called.
    QPointer<PopupPage> self(this);
    m_context.dialog->open(filterName, extensions,
                           [self, chosen = std::move(chosen)](const QStringList& paths) {
                               // Cancelled, or more than one file: nothing to do.
                               if (self && paths.size() == 1)
                                   chosen(paths.first());
                           });
}

void PopupPage::importImage() {
    chooseFile(QStringLiteral("图片"), kImageExtensions, [this](const QString& path) {
        showMessage(QStringLiteral("识别中…"));
        lookUpImported(QStringLiteral("ocr_image"), path, QStringLiteral("没识别到文字"),
                       QStringLiteral("识别失败："));
    });
}

void PopupPage::importFile() {
    chooseFile(QStringLiteral("文本或图片"), kFileExtensions, [this](const QString& path) {
        // Decides both the progress message and the command: photo.JPG goes to text recognition,
        // notes.md is read as text.
        const bool image = isImagePath(path);
        showMessage(image ? QStringLiteral("识别中…") : QStringLiteral("读取中…"));
        lookUpImported(image ? QStringLiteral("ocr_image") : QStringLiteral("read_text_file"), path,
                       QStringLiteral("文件里没有可用文字"), QStringLiteral("读取失败："));
    });
}

void PopupPage::lookUpImported(const QString& command, const QString& path,
                               const QString& emptyMessage, const QString& failurePrefix) {
    QPointer<PopupPage> self(this);
    m_context.host.invoke(command, {{QStringLiteral("path"), path}},
                          [self, emptyMessage, failurePrefix](const CommandResult& answer) {
                              if (!self)
                                  return;
                              // The answer is judged in order: a failure shows its error after the
                              // prefix, blank text shows emptyMessage, and only text with
                              // something in it reaches runLookup.
                              if (!answer.ok) {
                                  self->showMessage(failurePrefix + answer.error);
                                  return;
                              }
                              const QString text = answer.value.toString();
                              if (isBlank(text)) {
                                  self->showMessage(emptyMessage);
                                  return;
                              }
                              self->m_message.clear();
                              self->runLookup(text);
                          });
}

void PopupPage::makePoster() {
    m_menuOpen = false;
    refresh();
    if (!m_result) {
        showMessage(QStringLiteral("先划词查询，再生成海报"));
        return;
    }
    // m_result exists as soon as the words are shown, so the translation has to be waited for
    // separately.
    if (m_translationPending) {
        showMessage(QStringLiteral("翻译完成后再生成海报"));
        return;
    }
    showMessage(QStringLiteral("海报生成中…"));
    const qint64 now = m_context.now ? m_context.now() : QDateTime::currentMSecsSinceEpoch();
    const PosterOutcome outcome = renderPoster(*m_result, *m_context.posterOutput, now);
    // Saving and copying succeed or fail independently: either one is reported alone, both are
    // joined by a dot, and only when neither worked is the poster called failed.
    QStringList done;
    if (outcome.saved)
        done << QStringLiteral("已存到「下载」");
    if (outcome.copied)
        done << QStringLiteral("已复制图片");
    showMessage(done.isEmpty() ? QStringLiteral("海报生成失败") : done.join(QStringLiteral(" · ")));
}

} // namespace sivra::ui

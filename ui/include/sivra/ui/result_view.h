#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/ui/word_card_view.h"
#include "sivra/ui/words_layout.h"

#include <QAbstractScrollArea>

#include <functional>

namespace sivra::ui {

// The lookup view's result: the "译自：" line, the words with their IPA above
// them, and the translation line, drawn in one widget. Only the rows in view
// are painted and hit-tested, so a text of 100,000 words opens and scrolls
// as quickly as a sentence.
class ResultView : public QAbstractScrollArea {
public:
    explicit ResultView(QWidget* parent = nullptr);

    // While the translation is pending its line says so, in the quiet colour;
    // a failed step is said there in the error colour. A text that could not
    // be put into English is shown as it is, with no words.
    void setResult(const engine::LookupResult& result, bool translationPending = false);
    // Draws a sample result off screen, so the first lookup does not pay
    // for the fonts of the words and their IPA; the next result replaces
    // it.
    void warmUp();
    // All the words of the text whose first part is shown; the other lines
    // and the scroll position stay.
    void setAllWords(const std::vector<engine::WordToken>& words);
    // The translation line alone, from the finished result; the words and
    // the scroll position stay.
    void setTranslation(const engine::LookupResult& result);
    // Why nothing can be heard, or empty: a word's tooltip says it instead
    // of inviting a click.
    void setSpeechTrouble(const QString& trouble) { m_speechTrouble = trouble; }
    // A click opens the word's card (where one can) and says the word.
    QString wordToolTip() const {
        const QString card = m_open ? QStringLiteral("点击查看释义") : QString();
        if (!m_speechTrouble.isEmpty())
            return card.isEmpty() ? m_speechTrouble
                                  : card + QStringLiteral(" · ") + m_speechTrouble;
        return card.isEmpty() ? QStringLiteral("点击朗读") : card + QStringLiteral("并朗读");
    }

    // Called with a word's clean form when its cell is clicked, where no
    // word opens its card.
    void setSpeakHandler(std::function<void(const QString&)> handler) {
        m_speak = std::move(handler);
    }
    // Called with the word and its sentence when a word's cell is clicked,
    // or Enter is pressed on the focused one.
    void setOpenWordHandler(std::function<void(const PickedWord&)> handler) {
        m_open = std::move(handler);
    }
    // The word of a cell with the sentence around it.
    PickedWord pickedAt(int cell) const;
    // The cell the keyboard is on, or -1; the arrows move it over the
    // words that have a reading.
    int focusedCell() const { return m_focused; }
    // The height that shows all of the result, for a result with a card
    // under it.
    int contentHeight() const;
    // Fits its height to its content (under a single word's result the card
    // takes the rest).
    void setFitsContent(bool fits);

    // Layout, for tests: the cell under a point of the viewport, or -1.
    int cellAt(const QPoint& viewportPoint) const;
    QRect cellRect(int cell) const; // in viewport coordinates
    QString translationLine() const { return m_translation; }
    bool translationIsError() const { return m_translationError; }
    QString fromLine() const { return m_from; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    static constexpr int kPadding = 16;

    void relayout();
    void showTranslation(const engine::LookupResult& result, bool pending);
    QString m_speechTrouble;
    int textHeight(const QFont& font, const QString& text) const;
    int wordsTop() const { return kPadding + m_fromHeight; }
    int translationTop() const;
    void setHovered(int cell);
    bool hasReading(int cell) const;
    void moveFocus(int step);
    void activate(int cell);
    void paintWords(QPainter& painter, const QRect& visible);

    WordsLayout m_layout;
    QString m_from;
    QString m_translation;
    bool m_translationError = false;
    int m_fromHeight = 0;
    int m_translationHeight = 0;
    int m_hovered = -1;
    int m_focused = -1;
    bool m_keyboardFocus = false; // the focus came by the keyboard: the ring shows
    bool m_fitsContent = false;
    std::function<void(const QString&)> m_speak;
    std::function<void(const PickedWord&)> m_open;
};

} // namespace sivra::ui

#pragma once

#include "sivra/engine/word_card.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace sivra::ui {

// A word picked in a result, with the sentence around it.
struct PickedWord {
    QString word;                    // as written, edge punctuation gone
    QString spoken;                  // what a click says for it
    QString sentence;                // the sentence it stands in; empty for a word alone
    qsizetype start = 0, length = 0; // the word within the sentence
};

// What the card shows: the word's own card from the offline glossary, the
// sentence, and what the translation service said, once it has.
struct WordCardContent {
    PickedWord picked;
    engine::WordCard card;
    QString sentenceTranslation; // empty when none is known
};

// Senses a service gave for the word, marked with the service's name.
struct ServiceSenses {
    QString service;   // "有道"
    QStringList lines; // "n. 光；光线", or the word's translation alone
    QString failure;   // said in the error colour instead, when it failed
};

// The word card: the word and its headword, its IPA and 🔊, up to six
// senses by part of speech, the sentence with the word marked, ☆ and
// 加入 Anki, and ← back to the result (Escape too). A word the glossary
// lacks says so and offers the service's translation of it. Nothing here
// waits for a service: what one says arrives through setServiceSenses.
class WordCardView : public QWidget {
public:
    struct Handlers {
        std::function<void()> back;
        std::function<void(const QString& text)> speak;
        std::function<void()> keep;
        std::function<void()> addToAnki;  // unset: no 加入 Anki
        std::function<void()> askService; // unset: no service to ask
    };

    static constexpr int kShownSenses = 6;

    explicit WordCardView(Handlers handlers, QWidget* parent = nullptr);

    // `embedded`: under a single word's result, with no ← and no sentence.
    void show(const WordCardContent& content, bool embedded);
    const std::optional<WordCardContent>& content() const { return m_content; }
    void setKept(bool kept);
    bool kept() const { return m_kept; }
    // "查询中…" while asked; the answer, or why there is none.
    void setServicePending(const QString& service);
    void setServiceSenses(const ServiceSenses& senses);
    // The senses' rows as shown, for tests: "n. 光；光线".
    QStringList senseLines() const;
    QString serviceText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSenses(const engine::WordCard& card);
    void clearSenses();

    Handlers m_handlers;
    std::optional<WordCardContent> m_content;
    bool m_kept = false;
    QPushButton* m_back = nullptr;
    QLabel* m_word = nullptr;
    QLabel* m_lemma = nullptr;
    QLabel* m_ipa = nullptr;
    QPushButton* m_speak = nullptr;
    QVBoxLayout* m_senses = nullptr;
    QLabel* m_missing = nullptr;
    QPushButton* m_askService = nullptr;
    QLabel* m_service = nullptr;
    QLabel* m_sentence = nullptr;
    QLabel* m_source = nullptr;
    QPushButton* m_keep = nullptr;
    QPushButton* m_anki = nullptr;
    QStringList m_senseLines;
};

// The card's reading line: the accent in force first, then the other
// ("美 /ˈwɔːtər/   英 /ˈwɔːtə/"); one reading where both are the same.
QString bothReadings(const engine::WordCard& card);

// The sentence as rich text, escaped, the word marked in the accent colour.
QString markedSentenceHtml(const PickedWord& picked, const QString& accent);

} // namespace sivra::ui

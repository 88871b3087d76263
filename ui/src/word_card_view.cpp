#include "sivra/ui/word_card_view.h"

#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QPushButton* cardButton(const QString& text, QWidget* parent) {
    QPushButton* button = styledButton(text, "act", parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString bothReadings(const engine::WordCard& card) {
    const QString chosen = QString::fromStdString(card.phonetic);
    const QString other = QString::fromStdString(card.otherPhonetic);
    const bool american = card.accent == engine::Accent::American;
    if (other.isEmpty() || other == chosen)
        return chosen;
    const QString first = american ? QStringLiteral("美 ") : QStringLiteral("英 ");
    const QString second = american ? QStringLiteral("英 ") : QStringLiteral("美 ");
    return first + chosen + QStringLiteral("   ") + second + other;
}

QString markedSentenceHtml(const PickedWord& picked, const QString& accent) {
    const QString& s = picked.sentence;
    const qsizetype start = std::clamp<qsizetype>(picked.start, 0, s.size());
    const qsizetype length = std::clamp<qsizetype>(picked.length, 0, s.size() - start);
    return shownText(s.left(start)).toHtmlEscaped() +
           QStringLiteral("<b style=\"color:%1\">").arg(accent) +
           shownText(s.mid(start, length)).toHtmlEscaped() + QStringLiteral("</b>") +
           shownText(s.mid(start + length)).toHtmlEscaped();
}

WordCardView::WordCardView(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers)) {
    setObjectName(QStringLiteral("wordCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto* head = new QHBoxLayout;
    m_back = styledButton(QStringLiteral("←"), "navBtn", this);
    m_back->setToolTip(QStringLiteral("返回（Esc）"));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, [this] { m_handlers.back(); });
    head->addWidget(m_back);
    m_word = styledLabel(QString(), "cardWord", this);
    head->addWidget(m_word);
    m_lemma = styledLabel(QString(), "cardLemma", this);
    head->addWidget(m_lemma, 0, Qt::AlignBottom);
    head->addStretch(1);
    layout->addLayout(head);

    auto* reading = new QHBoxLayout;
    m_ipa = styledLabel(QString(), "cardIpa", this);
    reading->addWidget(m_ipa);
    m_speak = styledButton(QStringLiteral("🔊"), "navBtn", this);
    m_speak->setToolTip(QStringLiteral("朗读"));
    m_speak->setCursor(Qt::PointingHandCursor);
    connect(m_speak, &QPushButton::clicked, this, [this] {
        if (m_content)
            m_handlers.speak(m_content->picked.spoken);
    });
    reading->addWidget(m_speak);
    reading->addStretch(1);
    layout->addLayout(reading);

    m_senses = new QVBoxLayout;
    m_senses->setSpacing(4);
    layout->addLayout(m_senses);

    auto* missing = new QHBoxLayout;
    m_missing = styledLabel(QStringLiteral("离线词典里没有这个词"), "cardNote", this);
    missing->addWidget(m_missing);
    m_askService = styledButton(QStringLiteral("查看翻译服务的译文"), "cardAsk", this);
    m_askService->setCursor(Qt::PointingHandCursor);
    connect(m_askService, &QPushButton::clicked, this, [this] {
        if (m_handlers.askService)
            m_handlers.askService();
    });
    missing->addWidget(m_askService);
    missing->addStretch(1);
    layout->addLayout(missing);

    m_service = styledLabel(QString(), "cardService", this);
    m_service->setWordWrap(true);
    layout->addWidget(m_service);

    m_sentence = new QLabel(this);
    m_sentence->setObjectName(QStringLiteral("cardSentence"));
    m_sentence->setTextFormat(Qt::RichText);
    m_sentence->setWordWrap(true);
    layout->addWidget(m_sentence);

    auto* actions = new QHBoxLayout;
    m_keep = cardButton(QStringLiteral("☆ 收藏单词"), this);
    connect(m_keep, &QPushButton::clicked, this, [this] { m_handlers.keep(); });
    actions->addWidget(m_keep);
    m_anki = cardButton(QStringLiteral("加入 Anki"), this);
    connect(m_anki, &QPushButton::clicked, this, [this] {
        if (m_handlers.addToAnki)
            m_handlers.addToAnki();
    });
    m_anki->setVisible(bool(m_handlers.addToAnki));
    actions->addWidget(m_anki);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_source = styledLabel(QString(), "cardNote", this);
    layout->addWidget(m_source);
    layout->addStretch(1);
}

void WordCardView::clearSenses() {
    while (QLayoutItem* item = m_senses->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* cell = row->takeAt(0)) {
                delete cell->widget();
                delete cell;
            }
        }
        delete item;
    }
    m_senseLines.clear();
}

void WordCardView::showSenses(const engine::WordCard& card) {
    clearSenses();
    if (!card.definition)
        return;
    for (const auto& row : engine::glossary::sensesByPart(*card.definition, kShownSenses)) {
        const QString label = fromUtf8(engine::glossary::label(row.partOfSpeech));
        const QString chinese = QString::fromStdString(row.chinese);
        auto* line = new QHBoxLayout;
        QLabel* part = styledLabel(label, "cardPos", this);
        part->setFixedWidth(40);
        line->addWidget(part, 0, Qt::AlignTop);
        QLabel* senses = styledLabel(chinese, "cardSense", this);
        senses->setWordWrap(true);
        line->addWidget(senses, 1);
        m_senses->addLayout(line);
        m_senseLines << label + u' ' + chinese;
    }
}

void WordCardView::show(const WordCardContent& content, bool embedded) {
    m_content = content;
    const engine::WordCard& card = content.card;
    layout()->setContentsMargins(16, embedded ? 4 : 12, 16, 12);
    m_back->setVisible(!embedded);
    m_word->setText(shownText(content.picked.word));
    m_word->setVisible(!embedded);
    const auto& definition = card.definition;
    if (definition && definition->headword != definition->asked)
        m_lemma->setText(QStringLiteral("→ ") + QString::fromStdString(definition->headword));
    else if (definition && definition->lemma)
        m_lemma->setText(QStringLiteral("原形 ") + QString::fromStdString(*definition->lemma));
    else
        m_lemma->clear();
    m_lemma->setVisible(!m_lemma->text().isEmpty());
    m_ipa->setText(bothReadings(card));
    m_ipa->setVisible(!card.phonetic.empty());
    m_speak->setVisible(!embedded);
    showSenses(card);
    m_missing->setVisible(!definition);
    m_askService->setVisible(!definition && bool(m_handlers.askService));
    m_service->clear();
    m_service->hide();
    const bool sentence = !embedded && !content.picked.sentence.isEmpty();
    if (sentence) {
        QString html = markedSentenceHtml(content.picked, Style::current().accentText.name());
        if (!content.sentenceTranslation.isEmpty())
            html += QStringLiteral("<br><span style=\"color:%1\">%2</span>")
                        .arg(Style::current().muted.name(),
                             shownText(content.sentenceTranslation).toHtmlEscaped());
        m_sentence->setText(html);
    }
    m_sentence->setVisible(sentence);
    m_source->setText(definition ? QStringLiteral("释义：") + fromUtf8(engine::kGlossarySource)
                                 : QString());
    m_source->setVisible(definition.has_value());
}

void WordCardView::setKept(bool kept) {
    m_kept = kept;
    m_keep->setText(kept ? QStringLiteral("★ 已收藏") : QStringLiteral("☆ 收藏单词"));
    m_keep->setProperty("done", kept);
    m_keep->style()->unpolish(m_keep);
    m_keep->style()->polish(m_keep);
}

void WordCardView::setServicePending(const QString& service) {
    m_service->setProperty("error", false);
    m_service->setText(service + QStringLiteral("：查询中…"));
    m_service->show();
    m_askService->hide();
}

void WordCardView::setServiceSenses(const ServiceSenses& senses) {
    const bool failed = !senses.failure.isEmpty();
    m_service->setProperty("error", failed);
    m_service->style()->unpolish(m_service);
    m_service->style()->polish(m_service);
    m_service->setText(senses.service + QStringLiteral("：") +
                       (failed ? senses.failure : shownText(senses.lines.join(u'\n'))));
    m_service->show();
    m_askService->hide();
}

QStringList WordCardView::senseLines() const {
    return m_senseLines;
}

QString WordCardView::serviceText() const {
    return m_service->isVisible() ? m_service->text() : QString();
}

void WordCardView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_back->isVisible()) {
        m_handlers.back();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace sivra::ui

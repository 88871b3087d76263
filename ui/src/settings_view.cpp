#include "sivra/ui/settings_view.h"

#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/style.h"
#include "sivra/ui/widgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace sivra::ui {

const QString kAboutText =
    QStringLiteral("关于 SIVRA · 音标：CMU Pronouncing Dictionary（Carnegie Mellon University）· "
                   "释义：CC-CEDICT（MDBG 及其编者，CC BY-SA 4.0），按 jieba 词频排序，"
                   "词形：WordNet 3.0（Princeton University）· 词性：wink-lexicon（MIT）");

namespace {

// A label block (label and optional hint) at the left, a control at the right.
QWidget* settingsRow(const QString& title, const QString& hint, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("setRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 10, 4, 10);
    layout->setSpacing(12);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(styledLabel(title, "setLabel", row));
    // An empty hint gets no label at all. A caller that fills the hint in later has to pass some
    // text, as the history row does with a single space.
    if (!hint.isEmpty())
        labels->addWidget(styledLabel(hint, "setHint", row));
    layout->addLayout(labels, 1);
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    // The controls are created as children of the view; from here on the row owns its control.
    control->setParent(row);
    return row;
}

// The speeds a learner picks from, as parts of the normal speed.
struct Rate {
    // The factor is stored as the item's data and handed to the handler as it is; the label is
    // only shown.
    double rate;
    const char* label;
};
constexpr Rate kRates[] = {
    {0.8, "0.8×"}, {0.9, "0.9×"}, {0.95, "0.95×"}, {1.0, "1.0×"}, {1.1, "1.1×"}};

// The settings list scrolls: a wheel turned over a drop-down scrolls the
// list, as over any other row, instead of changing the voice unnoticed.
class ListCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Qt passes an ignored wheel event on to the parent widget, and so up to the scroll area.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

QComboBox* settingsCombo(QWidget* parent) {
    auto* box = new ListCombo(parent);
    box->setObjectName(QStringLiteral("setCombo"));
    return box;
}

QComboBox* voiceBox(QWidget* parent) {
    auto* box = settingsCombo(parent);
    // The label is what the user reads, the name is the item's data. The name goes to chooseVoice
    // and is what render looks up, so a label can change without touching stored settings.
    for (const services::SpeechVoice& voice : services::speechVoices())
        box->addItem(voice.label, voice.name);
    return box;
}

QComboBox* rateBox(QWidget* parent) {
    auto* box = settingsCombo(parent);
    for (const Rate& rate : kRates)
        box->addItem(QString::fromUtf8(rate.label), rate.rate);
    return box;
}

} // namespace

namespace {

// As wide as the wider of its two texts, so it keeps its width while
// recording.
void showHotkey(QPushButton* button, const QString& hotkey, bool recording,
                const QString& held = {}) {
    const QString recordingText = QStringLiteral("按下新组合…");
    button->setText(!recording ? hotkey : held.isEmpty() ? recordingText : held);
    button->ensurePolished(); // the style sheet sets its font
    const QFontMetrics metrics(button->font());
    const int textWidth =
        std::max(metrics.horizontalAdvance(recordingText), metrics.horizontalAdvance(hotkey));
    button->setFixedWidth(std::max(80, textWidth + 2 * 14 + 8));
}

} // namespace

SettingsView::SettingsView(Handlers handlers, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // More rows than the window's height: the list scrolls, and the rows
    // above the fold stay where they always were.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("body"));
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 4, 16, 8);
    layout->setSpacing(0);

    m_hotkeyButton = styledButton(QString(), "setBtn", this);
    m_hotkeyButton->setMinimumWidth(80);
    connect(m_hotkeyButton, &QPushButton::clicked, this, handlers.record);
    m_autoSpeakSwitch = new ToggleSwitch(this);
    connect(m_autoSpeakSwitch, &ToggleSwitch::clicked, this, handlers.toggleAutoSpeak);
    m_launchSwitch = new ToggleSwitch(this);
    connect(m_launchSwitch, &ToggleSwitch::clicked, this, handlers.toggleLaunchAtLogin);

    layout->addWidget(settingsRow(QStringLiteral("全局划词热键"),
                                  QStringLiteral("在任意 App 选中文字后按此键"), m_hotkeyButton,
                                  this));
    layout->addWidget(settingsRow(QStringLiteral("划词后自动朗读"), {}, m_autoSpeakSwitch, this));
    layout->addWidget(settingsRow(QStringLiteral("开机自动启动"), {}, m_launchSwitch, this));
    m_voice = voiceBox(this);
    connect(m_voice, &QComboBox::activated, this, [this, choose = handlers.chooseVoice](int index) {
        choose(m_voice->itemData(index).toString());
    });
    m_rate = rateBox(this);
    connect(m_rate, &QComboBox::activated, this, [this, choose = handlers.chooseRate](int index) {
        choose(m_rate->itemData(index).toDouble());
    });
    QPushButton* preview = styledButton(QStringLiteral("试听"), "setBtn", this);
    connect(preview, &QPushButton::clicked, this, handlers.preview);
    auto* speech = new QWidget(this);
    auto* speechLayout = new QHBoxLayout(speech);
    speechLayout->setContentsMargins(0, 0, 0, 0);
    speechLayout->setSpacing(6);
    speechLayout->addWidget(m_voice);
    speechLayout->addWidget(m_rate);
    speechLayout->addWidget(preview);
    layout->addWidget(settingsRow(QStringLiteral("朗读"), {}, speech, this));
    m_accent = settingsCombo(this);
    m_accent->addItem(QStringLiteral("美式"), QStringLiteral("us"));
    m_accent->addItem(QStringLiteral("英式"), QStringLiteral("uk"));
    m_accent->setAccessibleName(QStringLiteral("音标"));
    connect(m_accent, &QComboBox::activated, this,
            [this, choose = handlers.chooseAccent](int index) {
                if (choose)
                    choose(m_accent->itemData(index).toString());
            });
    layout->addWidget(settingsRow(QStringLiteral("音标"),
                                  QStringLiteral("英式按英国教材的写法：/ˈwɔːtə/、/ɡəʊ/"), m_accent,
                                  this));
    if (handlers.openTranslationServices) {
        QPushButton* services = styledButton(QStringLiteral("设置 ›"), "setBtn", this);
        services->setAccessibleName(QStringLiteral("翻译服务"));
        connect(services, &QPushButton::clicked, this, handlers.openTranslationServices);
        QWidget* row = settingsRow(QStringLiteral("翻译服务"), QStringLiteral(" "), services, this);
        m_serviceHint = row->findChildren<QLabel*>().last();
        setServiceInUse({});
        layout->addWidget(row);
    }
    // Below the fold, with the other rows few people need: the rows a new
    // user looks for stay where they always were.
    if (handlers.recordRegion) {
        m_regionButton = styledButton(QString(), "setBtn", this);
        m_regionButton->setAccessibleName(QStringLiteral("截图识字热键"));
        connect(m_regionButton, &QPushButton::clicked, this, handlers.recordRegion);
        layout->addWidget(settingsRow(QStringLiteral("截图识字热键"),
                                      QStringLiteral("可不设；录制时按退格键清除"), m_regionButton,
                                      this));
    }
    if (handlers.toggleKeepHistory) {
        m_historySwitch = new ToggleSwitch(this);
        m_historySwitch->setAccessibleName(QStringLiteral("记录查询历史"));
        connect(m_historySwitch, &ToggleSwitch::clicked, this, handlers.toggleKeepHistory);
        QWidget* row =
            settingsRow(QStringLiteral("记录查询历史"), QStringLiteral(" "), m_historySwitch, this);
        m_historyHint = row->findChildren<QLabel*>().last();
        layout->addWidget(row);
    }
    // Where the readings and the meanings come from, as their licences ask.
    QLabel* about = styledLabel(kAboutText, "setHint", this);
    about->setObjectName(QStringLiteral("about"));
    about->setWordWrap(true);
    about->setContentsMargins(0, 12, 0, 4);
    layout->addWidget(about);
    layout->addStretch(1);
    m_scroll = scroll;
    for (QWidget* child : content->findChildren<QWidget*>())
        child->installEventFilter(this);
}

// The row last worked stays in sight: a message line taking the view's
// foot must not hide the row's own answer (its subtitle) under it.
bool SettingsView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
        for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
            if (w->objectName() == QStringLiteral("setRow")) {
                m_touched = w;
                break;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // After the scroll area has taken its new height.
    QTimer::singleShot(0, this, [this] {
        if (m_touched)
            m_scroll->ensureWidgetVisible(m_touched, 0, 0);
    });
}

void SettingsView::setServiceInUse(const QString& name) {
    if (m_serviceHint)
        m_serviceHint->setText(name.isEmpty()
                                   ? QStringLiteral("尚未选择：百度、有道、DeepSeek、Ollama 等")
                                   : QStringLiteral("正在使用：%1").arg(name));
}

QString SettingsView::serviceHint() const {
    return m_serviceHint ? m_serviceHint->text() : QString();
}

void SettingsView::render(const services::Settings& settings, bool launchAtLogin,
                          HotkeyTarget recording, const QString& held) {
    showHotkey(m_hotkeyButton, hotkeyText(settings.hotkey), recording == HotkeyTarget::Lookup,
               held);
    if (m_regionButton)
        showHotkey(m_regionButton,
                   settings.regionHotkey.isEmpty() ? QStringLiteral("未设置")
                                                   : hotkeyText(settings.regionHotkey),
                   recording == HotkeyTarget::Region, held);
    m_autoSpeakSwitch->setChecked(settings.autoSpeak);
    m_launchSwitch->setChecked(launchAtLogin);
    if (m_historySwitch) {
        m_historySwitch->setChecked(settings.keepHistory);
        m_historyHint->setText(!settings.keepHistory ? QStringLiteral("已暂停：查过的文字不再保存")
                               : settings.historyLimit > 0
                                   ? QStringLiteral("弹窗的每次查询，只存在本机，最多 %1 条")
                                         .arg(settings.historyLimit)
                                   : QStringLiteral("弹窗的每次查询，只存在本机，不限条数"));
    }
    styleOpenList(m_voice);
    styleOpenList(m_rate);
    styleOpenList(m_accent);
    m_accent->setCurrentIndex(std::max(0, m_accent->findData(settings.ipaAccent)));
    m_voice->setCurrentIndex(std::max(0, m_voice->findData(settings.voice)));
    // A rate stored by hand that is not offered shows as the nearest one.
    int nearest = 0;
    for (int i = 1; i < m_rate->count(); ++i)
        if (std::abs(m_rate->itemData(i).toDouble() - settings.speechRate) <
            std::abs(m_rate->itemData(nearest).toDouble() - settings.speechRate))
            nearest = i;
    m_rate->setCurrentIndex(nearest);
}

} // namespace sivra::ui

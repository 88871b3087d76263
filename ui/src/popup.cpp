#include "sivra/ui/popup.h"

#include "sivra/ui/memory_policy.h"

#include "sivra/services/translation_services.h"

#include "sivra/engine/annotate.h"
#include "sivra/engine/json.h"
#include "sivra/engine/unicode.h"
#include "sivra/ui/action_bar.h"
#include "sivra/ui/event_log.h"
#include "sivra/ui/favorites_view.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/history_view.h"
#include "sivra/ui/lookup_view.h"
#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/poster.h"
#include "sivra/ui/result_view.h"
#include "sivra/ui/settings_view.h"
#include "sivra/ui/speech_control.h"
#include "sivra/ui/style.h"
#include "sivra/ui/translation_services_view.h"
#include "sivra/ui/widgets.h"
#include "sivra/ui/word_card_controller.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace sivra::ui {

namespace {

// What the voice is given: the English with each number, symbol and
// abbreviation said as the line above it shows ("9am" nine A M). While only
// the first screen of a long text is annotated, the text as written.
QString spokenEnglish(const engine::LookupResult& result, bool complete = true) {
    if (!complete || result.words.empty())
        return QString::fromStdString(result.englishText);
    return QString::fromStdString(engine::speechText(result.words));
}

} // namespace
namespace {

std::string resultJson(const engine::LookupResult& result) {
    std::string json;
    engine::appendJson(json, result);
    return json;
}

} // namespace

Popup::Popup(PopupContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_session(m_context.translate, *this),
      m_favoritesControl(m_context.favorites, m_context.now,
                         [this](const QString& text) { showMessage(text); }),
      m_settingsControl(m_context.settings, m_context.launchAtLogin, m_context.hotkeys,
                        {[this](const QString& text) { showMessage(text); },
                         [this] { refreshSettings(); },
                         [this](const QString& accelerator) {
                             m_lookupView->setHotkey(accelerator);
                             if (m_context.hotkeyChanged)
                                 m_context.hotkeyChanged(accelerator);
                         }}),
      m_history({.history = m_context.history,
                 .now = m_context.now,
                 .translationService = m_context.translationService}),
      m_imports({.importer = m_context.importer,
                 .dialog = [this]() -> FileDialog& { return *m_context.dialog; },
                 .closeMenu =
                     [this] {
                         m_menuOpen = false;
                         refresh();
                     },
                 .reading = [this](const QString& what) { startReading(what); },
                 .lookUp =
                     [this](const QString& text) {
                         m_message.clear();
                         runLookup(text);
                     },
                 .say =
                     [this](const QString& text) {
                         m_reading.clear();
                         showMessage(text);
                     }}),
      m_ankiControl({.anki = m_context.anki,
                     .audio = m_context.ankiAudio,
                     .dialog = [this]() -> FileDialog& { return *m_context.dialog; },
                     .history = m_context.history,
                     .favorites = [this] { return favorites(); },
                     .message = [this](const QString& text,
                                       int milliseconds) { showMessage(text, milliseconds); },
                     .changed = [this] { refresh(); }}) {
    setObjectName(QStringLiteral("app"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Styled before its children are made, so each is polished once as it
    // comes instead of the whole tree again at the end.
    setStyleSheet(Style::current().styleSheet());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    m_views = new QStackedWidget(this);
    m_lookupView = new LookupView(m_views);
    // Without a service there is no network to check: the empty view says
    // what is missing and leads to the page from the start.
    if (m_context.translationNotSetUp) {
        m_translationState = TranslationState::NotSetUp;
        if (m_context.translationSetup)
            m_lookupView->setSetUpLinkShown(true);
    }
    m_lookupView->setSetUpHandler([this] { openTranslationServices(); });
    m_lookupView->setSpeakHandler([this](const QString& clean) { speak(clean); });
    applyAccent();
    m_wordCards = std::make_unique<WordCardController>(
        WordCardController::Reach{
            .favorites = m_favoritesControl,
            .anki = m_context.anki,
            .ankiAudio = m_context.ankiAudio,
            .senses = m_context.wordSenses,
            .message = [this](const QString& text,
                              int milliseconds) { showMessage(text, milliseconds); },
            .speak = [this](const QString& text) { speak(text); },
            .favoritesChanged = [this] { favoritesChanged(); },
            .ankiAnswered =
                [this](std::optional<bool> reachable) { m_ankiControl.noteAnswer(reachable); },
            .shownResult = [this]() -> const engine::LookupResult* {
                return resultShown() ? &*result() : nullptr;
            }},
        *m_lookupView);
    m_speech = std::make_unique<SpeechControl>(
        SpeechControl::Reach{.speaker = m_context.speaker,
                             .options = [this] { return settings().speech(); },
                             .showTrouble =
                                 [this](const QString& trouble) {
                                     m_actionBar->setSpeechTrouble(trouble);
                                     resultView()->setSpeechTrouble(trouble);
                                 },
                             .message = [this](const QString& text) { showMessage(text); }},
        *resultView()->viewport());
    // The favorites and settings views are made when first opened: laying
    // out their labels would delay the window's first paint for views most
    // starts never show.
    m_views->addWidget(m_lookupView);
    layout->addWidget(m_views, 1);
    // A lasting state and a passing notice each have a line of their own
    // between the view and the action bar: neither covers the other, nor
    // anything of the view (which gives up the height while they show).
    m_stateLine = styledLabel(QString(), "stateLine", this);
    m_stateLine->setTextFormat(Qt::RichText);
    m_stateLine->setAlignment(Qt::AlignCenter);
    m_stateLine->setWordWrap(true);
    m_stateLine->hide();
    connect(m_stateLine, &QLabel::linkActivated, this,
            [this] { actOnStateLine(stateLine().action); });
    // The whole line is the way out, not only its few linked characters.
    m_stateLine->installEventFilter(this);
    layout->addWidget(m_stateLine);
    m_messageLine = new QLabel(this);
    m_messageLine->setObjectName(QStringLiteral("posterMsg"));
    m_messageLine->setAlignment(Qt::AlignCenter);
    // A long message (a file's error, a poster's path) wraps instead of
    // asking for a wider window, and can be selected and copied.
    m_messageLine->setWordWrap(true);
    m_messageLine->setTextFormat(Qt::PlainText);
    m_messageLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messageLine->hide();
    layout->addWidget(m_messageLine);
    m_actionBar = new ActionBar({[this] {
                                     if (result())
                                         speak(spokenEnglish(*result()));
                                 },
                                 [this] { copyResult(); }, [this] { toggleFavorite(); },
                                 [this] { toggleMenu(); }},
                                this);
    layout->addWidget(m_actionBar);
    if (!m_context.dialog) {
        m_ownDialog = std::make_unique<SystemFileDialog>(this);
        m_context.dialog = m_ownDialog.get();
    }
    if (!m_context.posterOutput) {
        m_ownPosterOutput = std::make_unique<SystemPosterOutput>();
        m_context.posterOutput = m_ownPosterOutput.get();
    }
    qApp->installEventFilter(this);
    m_settingsControl.tellHotkey();
    refreshSettings();
    refresh();
}

Popup::~Popup() {
    qApp->removeEventFilter(this);
}

ResultView* Popup::resultView() const {
    return m_lookupView->resultView();
}

void Popup::schedule(int milliseconds, std::function<void()> task) {
    if (m_context.schedule) {
        m_context.schedule(milliseconds, std::move(task));
        return;
    }
    QTimer::singleShot(milliseconds, this, std::move(task));
}

void Popup::lookUpSelection(const QString& text, bool fromClipboardFallback) {
    logEvent("selection", text);
    m_nextFromClipboard = fromClipboardFallback;
    runLookup(text);
}

void Popup::runLookup(const QString& text, std::function<void()> done) {
    m_refreshing = false;
    m_history.lookupStarted(false);
    m_fromClipboard = std::exchange(m_nextFromClipboard, false);
    m_reading.clear();
    m_resultSetAside = false;
    m_session.start(text, std::move(done));
}

void Popup::lookupStarted() {
    if (!m_refreshing) {
        m_view = View::Lookup;
        m_menuOpen = false;
        m_message.clear();
        m_speech->dropPending(); // the earlier text, replaced before it was seen
    }
    m_isFavorite = false;
    refresh();
}

// The words need no network: they are drawn as soon as they are annotated,
// and the translation line waits for the Chinese.
void Popup::wordsShown(const engine::LookupResult& result, bool first, bool complete) {
    if (first) {
        m_isFavorite = m_favoritesControl.contains(result);
        // A text that could not be put into English has nothing an English
        // voice could read.
        if (m_context.settings.settings().autoSpeak && !m_refreshing && !result.englishFailure)
            m_speech->speakAfterPaint(spokenEnglish(result, complete));
        m_lookupView->setResult(result, true);
        m_wordCards->showUnder(result);
    } else {
        m_lookupView->resultView()->setAllWords(result.words);
    }
    // Committed as soon as it is painted: a program killed now keeps it.
    if (complete)
        recordLookup(result);
    if (eventLogEnabled())
        logEvent("words", resultJson(result));
    refresh();
}

void Popup::translationShown(const engine::LookupResult& result) {
    m_lookupView->resultView()->setTranslation(result);
    m_translationState = translationStateAfter(m_translationState, result);
    recordTranslation(result);
    if (eventLogEnabled()) {
        logEvent("result", resultJson(result));
        logEvent("translationLine", resultView()->translationLine());
    }
    refresh();
}

Popup::StateLine Popup::stateLine() const {
    if (!m_context.translationSetup)
        return {};
    return stateLineFor({.translation = m_translationState,
                         .canRetry = canRetry(),
                         .fromClipboard = m_fromClipboard,
                         .historyAvailable = m_history.available(),
                         .historyKeeping = m_history.keeping(),
                         .reopened = m_history.showsReopened()});
}

// The line's link and the whole line do the same.
void Popup::actOnStateLine(StateAction action) {
    switch (action) {
    case StateAction::SetUp:
        openTranslationServices();
        break;
    case StateAction::Retry:
        retryTranslation();
        break;
    case StateAction::Resume:
        setKeepHistory(true);
        break;
    case StateAction::None:
        break;
    }
}

bool Popup::canRetry() const {
    return result() && !m_session.busy() && !m_session.translationPending() &&
           mendableByRetry(*result());
}

// The accent the settings name, for every reading from now on; the result
// on screen is read again at once, its translation kept (nothing is asked
// of the service), and nothing is said or recorded for it.
void Popup::applyAccent() {
    engine::TranscriptionOptions options = engine::transcriptionOptions();
    engine::Accent accent = engine::Accent::American;
    engine::accentFromId(settings().ipaAccent.toStdString(), accent);
    if (options.accent == accent)
        return;
    options.accent = accent;
    engine::setTranscriptionOptions(options);
    if (!resultShown() || m_session.busy() || m_session.annotating())
        return;
    const engine::LookupResult& shown = *result();
    m_refreshing = true;
    if (shown.translation && !shown.englishFailure) {
        m_session.start(
            QString::fromStdString(shown.sourceText), [this] { m_refreshing = false; },
            storedTranslations(shown.englishText, *shown.translation));
    } else {
        m_session.start(QString::fromStdString(shown.sourceText), [this] { m_refreshing = false; });
    }
    refresh();
}

// The same text asked for again, on the page the user is on; the history
// takes the translation when it comes, not a second lookup.
void Popup::retryTranslation() {
    if (!canRetry())
        return;
    m_refreshing = true;
    m_session.start(QString::fromStdString(result()->sourceText), [this] { m_refreshing = false; });
    refresh();
}

void Popup::showMessage(const QString& text, int milliseconds) {
    m_message = text;
    if (eventLogEnabled())
        logEvent("message", text);
    refresh();
    // Each message's timer clears that message only: an earlier one's
    // timer must not take a later message away early.
    const quint64 shown = ++m_messageGeneration;
    schedule(milliseconds, [this, shown] {
        if (shown != m_messageGeneration)
            return;
        m_message.clear();
        refresh();
    });
}

void Popup::speak(const QString& text, bool userAsked) {
    m_speech->speak(text, userAsked);
}

void Popup::toggleFavorite() {
    if (!result() || m_session.translationPending())
        return;
    m_isFavorite = m_favoritesControl.toggle(*result());
    // Kept by the user: what came from the clipboard joins the history too.
    if (m_isFavorite && std::exchange(m_fromClipboard, false)) {
        recordLookup(*result());
        recordTranslation(*result());
    }
    refresh();
}

void Popup::openFavorites() {
    m_view = View::Favorites;
    m_menuOpen = false;
    favoritesView().render(m_favoritesControl.list());
    refresh();
}

void Popup::openSettings() {
    setView(View::Settings);
}

void Popup::openTranslationServices() {
    if (!m_context.translationSetup)
        return;
    if (m_view != View::TranslationServices)
        m_servicesFrom = m_view == View::Settings ? View::Settings : View::Lookup;
    m_menuOpen = false;
    translationServicesView().showCurrent();
    setView(View::TranslationServices);
}

void Popup::translationSetUp() {
    m_translationState = TranslationState::Ready;
    m_lookupView->setSetUpLinkShown(false);
    refreshSettings(); // the 翻译服务 row names the service now in use
    // The result on screen is asked for again with the new service, without
    // leaving the page the user is on.
    if (result() && (result()->englishFailure || result()->translationFailure) &&
        !m_session.busy() && !m_session.translationPending()) {
        const QString source = QString::fromStdString(result()->sourceText);
        m_refreshing = true;
        m_session.start(source, [this] { m_refreshing = false; });
    }
    refresh();
}

void Popup::setView(View view) {
    m_view = view;
    if (view == View::Settings)
        refreshSettings(); // measured in the style now in force
    refresh();
}

void Popup::removeFavoriteEntry(const Favorite& entry) {
    if (const auto removed = m_favoritesControl.remove(entry))
        favoritesView().offerUndo(removed->first, removed->second);
    favoritesChanged();
}

void Popup::restoreFavoriteEntry(const Favorite& favorite, qsizetype index) {
    m_favoritesControl.restore(favorite, index);
    favoritesChanged();
}

// The list is drawn again, and the ☆ button follows: the current text may
// be the one just removed or put back.
void Popup::favoritesChanged() {
    favoritesView().render(m_favoritesControl.list());
    if (result())
        m_isFavorite = m_favoritesControl.contains(*result());
    refresh();
}

void Popup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_speech->dropPending(); // hidden before it was seen: not read out later
    m_settingsControl.stopRecording();
}

bool Popup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stateLine && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        actOnStateLine(stateLine().action);
        return true;
    }
    if (event->type() == QEvent::KeyRelease && isVisible() && m_settingsControl.recording() &&
        m_view == View::Settings) {
        m_settingsControl.release(*static_cast<QKeyEvent*>(event));
        return false;
    }
    if (event->type() != QEvent::KeyPress || !isVisible())
        return false;
    // Key events travel from the focus widget up to the window; act once,
    // where they start.
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (!widget || widget->window() != window() || (focus ? widget != focus : widget != window()))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_settingsControl.recording() && m_view == View::Settings) {
        m_settingsControl.record(*key);
        return true; // the recorder keeps keys from doing anything else
    }
    if (key->key() == Qt::Key_Escape) {
        // An open menu is what Escape closes first, as everywhere else;
        // then a word's card, back to its result.
        if (m_menuOpen) {
            m_menuOpen = false;
            refresh();
        } else if (m_view == View::Lookup && m_lookupView->cardOpen()) {
            m_lookupView->closeCard();
        } else {
            window()->hide();
        }
        return true;
    }
    return false;
}

QString Popup::pageTitle(View view) {
    switch (view) {
    case View::Favorites:
        return QStringLiteral("我的收藏");
    case View::Settings:
        return QStringLiteral("设置");
    case View::TranslationServices:
        return QStringLiteral("翻译服务");
    case View::History:
        return QStringLiteral("历史记录");
    case View::Lookup:
        break;
    }
    return {};
}

QWidget* Popup::buildTitleBar() {
    auto* bar = new TitleBar(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->addWidget(styledLabel(QStringLiteral("SIVRA"), "brand", bar));
    // Each page but the result says which it is, beside the name.
    m_pageTitle = styledLabel(QString(), "pageTitle", bar);
    layout->addWidget(m_pageTitle);
    layout->addStretch(1);
    m_close = styledButton(QStringLiteral("✕"), "close", bar);
    m_close->setToolTip(QStringLiteral("隐藏"));
    connect(m_close, &QPushButton::clicked, this, [this] { window()->hide(); });
    m_back = styledButton(QStringLiteral("← 返回"), "navBtn", bar);
    connect(m_back, &QPushButton::clicked, this, [this] {
        setView(m_view == View::TranslationServices ? m_servicesFrom : View::Lookup);
    });
    layout->addWidget(m_close);
    layout->addWidget(m_back);
    return bar;
}

// Made when first opened: most starts never open it, and its widgets would
// be made and styled on the road to the window's first paint.
void Popup::ensureMenu() {
    if (m_menu)
        return;
    m_menu = new ActionMenu(
        {[this] { makePoster(); }, [this] { openFavorites(); }, [this] { importImage(); },
         [this] { importFile(); },
         [this] {
             m_menuOpen = false;
             setView(View::Settings);
         },
         m_context.history ? std::function<void()>([this] { openHistory(); })
                           : std::function<void()>(),
         m_context.anki ? std::function<void()>([this] { addToAnki(); }) : std::function<void()>(),
         m_context.captureRegion ? std::function<void()>([this] {
             m_menuOpen = false;
             refresh();
             m_context.captureRegion();
         })
                                 : std::function<void()>()},
        this);
}

void Popup::refresh() {
    // The recorder listens only while the settings view shows it: leaving
    // the view by any road (back, a lookup, hiding) puts it down, so no key
    // pressed elsewhere can become the hotkey.
    if (m_view != View::Settings)
        m_settingsControl.stopRecording();
    m_close->setVisible(m_view == View::Lookup);
    m_back->setVisible(m_view != View::Lookup);
    m_pageTitle->setText(pageTitle(m_view));
    m_pageTitle->setVisible(m_view != View::Lookup);
    m_views->setCurrentWidget(viewWidget(m_view));
    const bool busy = m_session.busy() || !m_reading.isEmpty();
    const bool shown = result().has_value() && !m_resultSetAside;
    m_lookupView->render(busy, shown ? result() : std::nullopt, m_reading);
    m_actionBar->setVisible(m_view == View::Lookup && !busy);
    m_actionBar->render(shown, m_isFavorite, m_justCopied, m_session.translationPending());
    if (m_menuOpen)
        ensureMenu();
    if (m_menu) {
        m_menu->setAnkiReachable(m_ankiControl.reachable());
        m_menu->render(m_menuOpen && m_actionBar->isVisible(), m_actionBar->moreWrap());
    }
    const StateLine line = m_view == View::Lookup && shown && !busy ? stateLine() : StateLine{};
    const QString& state = line.text;
    m_stateLine->setCursor(line.action == StateAction::None ? Qt::ArrowCursor
                                                            : Qt::PointingHandCursor);
    if (state != m_stateLine->text() && eventLogEnabled())
        logEvent("state", state);
    m_stateLine->setText(state);
    m_stateLine->setVisible(!state.isEmpty());
    m_messageLine->setText(shownText(m_message));
    m_messageLine->setVisible(!m_message.isEmpty());
}

void Popup::refreshSettings() {
    // A view not made yet is rendered when it is.
    if (!m_settingsView)
        return;
    m_settingsView->render(settings(), m_settingsControl.launchAtLogin(),
                           m_settingsControl.recordingTarget(), m_settingsControl.heldModifiers());
    if (m_context.translationSetup) {
        const services::TranslationConfig config = m_context.translationSetup->current();
        m_settingsView->setServiceInUse(
            config.configured() && config.provider != services::TranslateProvider::Unknown
                ? services::serviceInfo(config.provider).name
                : QString());
    }
}

FavoritesView& Popup::favoritesView() {
    if (!m_favoritesView) {
        m_favoritesView =
            new FavoritesView({[this](const QString& text) { speak(text); },
                               [this](const Favorite& entry) { removeFavoriteEntry(entry); },
                               [this](const Favorite& favorite, qsizetype index) {
                                   restoreFavoriteEntry(favorite, index);
                               },
                               [this] { exportToAnki(false); }},
                              m_views);
        m_views->addWidget(m_favoritesView);
    }
    return *m_favoritesView;
}

SettingsView& Popup::settingsView() {
    if (!m_settingsView) {
        m_settingsView = new SettingsView(
            {[this] { m_settingsControl.startRecording(); },
             [this] { m_settingsControl.toggleAutoSpeak(); },
             [this] { m_settingsControl.toggleLaunchAtLogin(); },
             [this](const QString& voice) { m_settingsControl.chooseVoice(voice); },
             [this](double rate) { m_settingsControl.chooseSpeechRate(rate); },
             [this](const QString& accent) {
                 m_settingsControl.chooseAccent(accent);
                 applyAccent();
             },
             [this] { speak(QStringLiteral("This is how SIVRA reads to you.")); },
             m_context.translationSetup
                 ? std::function<void()>([this] { openTranslationServices(); })
                 : std::function<void()>(),
             m_context.history
                 ? std::function<void()>([this] { setKeepHistory(!settings().keepHistory); })
                 : std::function<void()>(),
             m_context.captureRegion ? std::function<void()>([this] {
                 m_settingsControl.startRecording(HotkeyTarget::Region);
             })
                                     : std::function<void()>()},
            m_views);
        m_views->addWidget(m_settingsView);
        refreshSettings();
    }
    return *m_settingsView;
}

TranslationServicesView& Popup::translationServicesView() {
    if (!m_servicesView) {
        m_servicesView = new TranslationServicesView(
            *m_context.translationSetup, [this] { translationSetUp(); }, m_views);
        m_views->addWidget(m_servicesView);
    }
    return *m_servicesView;
}

QWidget* Popup::viewWidget(View view) {
    switch (view) {
    case View::TranslationServices:
        if (m_context.translationSetup)
            return &translationServicesView();
        break;
    case View::Favorites:
        return &favoritesView();
    case View::History:
        if (m_context.history)
            return &historyView();
        break;
    case View::Settings:
        return &settingsView();
    case View::Lookup:
        break;
    }
    return m_lookupView;
}

void Popup::warmUp() {
    if (m_session.busy() || result())
        return;
    // Written out, not looked up: the engine's first use costs a tenth of a
    // millisecond, but its lexicon pages would be a megabyte of the idle
    // popup's memory before the user asks for anything.
    engine::LookupResult sample;
    sample.sourceText = sample.englishText = "Warm words, read quickly.";
    sample.words = {{"Warm", "warm", "/wɔːrm/"},
                    {"words,", "words", "/wɜːrdz/"},
                    {"read", "read", "/riːd/"},
                    {"quickly.", "quickly", "/ˈkwɪkli/"}};
    sample.translation = "暖";
    // Drawn by the view that will draw the first result (it is not on
    // show), whose next result replaces the sample.
    ResultView* view = resultView();
    view->setResult(sample, false);
    QPixmap canvas(view->size());
    view->render(&canvas);
    if (m_context.settings.settings().autoSpeak)
        m_context.speaker.prepare();
}

void Popup::applyAppearance(bool dark, bool composited) {
    logEvent("appearance", std::string_view(composited ? (dark ? "dark round" : "light round")
                                                       : (dark ? "dark square" : "light square")));
    Style::setCurrent(dark, composited);
    // Restyling repolishes every widget: not worth it for the sheet in force.
    if (const QString sheet = Style::current().styleSheet(); sheet != styleSheet())
        setStyleSheet(sheet);
    refreshSettings(); // its open lists are windows of their own
    if (m_servicesView)
        m_servicesView->restyle();
    update();
    resultView()->viewport()->update();
}

void Popup::paintEvent(QPaintEvent*) {
    paintCard(*this, Style::current().cardRadius());
}

} // namespace sivra::ui

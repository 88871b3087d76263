#include "sivra/ui/popup.h"

#include "sivra/services/translation_services.h"
#include "sivra/ui/action_bar.h"
#include "sivra/ui/event_log.h"
#include "sivra/ui/favorites_view.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/lookup_view.h"
#include "sivra/ui/notice_lines.h"
#include "sivra/ui/poster.h"
#include "sivra/ui/result_view.h"
#include "sivra/ui/settings_view.h"
#include "sivra/ui/speech_control.h"
#include "sivra/ui/style.h"
#include "sivra/ui/translation_services_view.h"
#include "sivra/ui/widgets.h"
#include "sivra/ui/word_card_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

// The name of the translation service the settings now choose, or empty.
QString serviceInUse(const TranslationSetup& setup) {
    const services::TranslationConfig config = setup.current();
    return config.configured() && config.provider != services::TranslateProvider::Unknown
               ? services::serviceInfo(config.provider).name
               : QString();
}

} // namespace

Popup::Popup(PopupContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_session(m_context.translate, *this),
      m_favoritesControl(m_context.favorites, m_context.now,
                         [this](const QString& text) { showMessage(text); }),
      m_settingsControl(m_context.settings, m_context.launchAtLogin, m_context.hotkeys,
                        {[this](const QString& text) { showMessage(text); },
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
                 .readingStarted =
                     [this] {
                         m_notices->clear();
                         refresh();
                     },
                 .lookUp =
                     [this](const QString& text) {
                         m_notices->clear();
                         runLookup(text);
                     },
                 .say = [this](const QString& text) { showMessage(text); }}),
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
    m_pages = std::make_unique<PopupPages>(
        *this, *layout,
        PopupPages::Reach{
            .hide = [this] { window()->hide(); },
            .goBack = [this](View to) { setView(to); },
            .page = [this](View view, QStackedWidget& stack) { return makePage(view, stack); }});
    m_lookupView = new LookupView(&m_pages->stack());
    m_pages->setLookupPage(m_lookupView);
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
            .favoritesChanged = [this] { followFavorites(); },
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
    m_notices = new NoticeLines(*this, *layout,
                                {.schedule =
                                     [this](int milliseconds, std::function<void()> task) {
                                         schedule(milliseconds, std::move(task));
                                     },
                                 .changed = [this] { refresh(); },
                                 .stateClicked = [this] { actOnStateLine(stateLine().action); }});
    m_actionBar = new ActionBar({[this] {
                                     if (result())
                                         speak(spokenEnglish(*result()));
                                 },
                                 [this] { copyResult(); }, [this] { toggleFavorite(); },
                                 [this] { toggleMenu(); }},
                                this);
    layout->addWidget(m_actionBar);
    m_actionBar->setMenu(
        {[this] { makePoster(); }, [this] { openFavorites(); }, [this] { m_imports.importImage(); },
         [this] { m_imports.importFile(); },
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
    m_history.lookupStarted(false, std::exchange(m_nextFromClipboard, false));
    m_imports.lookupStarted();
    m_session.start(text, std::move(done));
}

void Popup::lookupStarted() {
    if (!m_refreshing) {
        m_pages->setView(View::Lookup);
        m_menuOpen = false;
        m_notices->clear();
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
    // Committed as soon as it is painted: a program killed now keeps it. A
    // refresh with a new service or accent is not a lookup of its own.
    if (complete && !m_refreshing)
        m_history.recordLookup(result);
    logResult("words", result);
    refresh();
}

void Popup::translationShown(const engine::LookupResult& result) {
    m_lookupView->resultView()->setTranslation(result);
    m_translationState = translationStateAfter(m_translationState, result);
    // A long text is recorded once all its words are in, with whatever
    // translation came by then.
    if (m_session.allWordsShown())
        m_history.recordTranslation(result);
    logResult("result", result);
    if (eventLogEnabled())
        logEvent("translationLine", resultView()->translationLine());
    refresh();
}

StateLine Popup::stateLine() const {
    if (!m_context.translationSetup)
        return {};
    return stateLineFor({.translation = m_translationState,
                         .canRetry = canRetry(),
                         .fromClipboard = m_history.fromClipboard(),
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
    if (shown.translation && !shown.englishFailure)
        lookUpAgain(storedTranslations(shown.englishText, *shown.translation));
    else
        lookUpAgain();
}

void Popup::lookUpAgain(engine::TranslateFunction answers) {
    m_refreshing = true;
    m_session.start(
        QString::fromStdString(result()->sourceText), [this] { m_refreshing = false; },
        std::move(answers));
    refresh();
}

// The same text asked for again, on the page the user is on; the history
// takes the translation when it comes, not a second lookup.
void Popup::retryTranslation() {
    if (canRetry())
        lookUpAgain();
}

void Popup::showMessage(const QString& text, int milliseconds) {
    m_notices->say(text, milliseconds);
}

QString Popup::message() const {
    return m_notices->message();
}

void Popup::speak(const QString& text, bool userAsked) {
    m_speech->speak(text, userAsked);
}

void Popup::toggleFavorite() {
    if (!result() || m_session.translationPending())
        return;
    m_isFavorite = m_favoritesControl.toggle(*result());
    // Kept by the user: what came from the clipboard joins the history too.
    if (m_isFavorite)
        m_history.keptByUser(*result(), m_session.allWordsShown());
    refresh();
}

void Popup::openFavorites() {
    m_menuOpen = false;
    // Drawn before it shows: rows added to a page on show appear a turn late.
    m_pages->page(View::Favorites);
    m_favoritesControl.showList();
    setView(View::Favorites);
}

void Popup::openTranslationServices() {
    if (!m_context.translationSetup)
        return;
    m_menuOpen = false;
    m_pages->page(View::TranslationServices);
    m_servicesView->showCurrent();
    setView(View::TranslationServices);
}

void Popup::translationSetUp() {
    m_translationState = TranslationState::Ready;
    m_lookupView->setSetUpLinkShown(false);
    m_settingsControl.renderView(); // the 翻译服务 row names the service now in use
    // The result on screen is asked for again with the new service, without
    // leaving the page the user is on.
    if (result() && (result()->englishFailure || result()->translationFailure) &&
        !m_session.busy() && !m_session.translationPending())
        lookUpAgain();
    else
        refresh();
}

void Popup::setView(View view) {
    m_pages->setView(view);
    if (view == View::Settings)
        m_settingsControl.renderView(); // measured in the style now in force
    refresh();
}

// The current text may be the one just removed, put back or kept.
void Popup::followFavorites() {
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
    const bool recording = m_settingsControl.recording() && view() == View::Settings;
    if (event->type() == QEvent::KeyRelease && isVisible() && recording) {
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
    if (recording) {
        m_settingsControl.record(*key);
        return true; // the recorder keeps keys from doing anything else
    }
    if (key->key() == Qt::Key_Escape) {
        // An open menu is what Escape closes first, as everywhere else;
        // then a word's card, back to its result.
        if (m_menuOpen) {
            m_menuOpen = false;
            refresh();
        } else if (view() == View::Lookup && m_lookupView->cardOpen()) {
            m_lookupView->closeCard();
        } else {
            window()->hide();
        }
        return true;
    }
    return false;
}

void Popup::refresh() {
    // The recorder listens only while the settings view shows it: leaving
    // the view by any road (back, a lookup, hiding) puts it down, so no key
    // pressed elsewhere can become the hotkey.
    if (view() != View::Settings)
        m_settingsControl.stopRecording();
    m_pages->render();
    const bool busy = m_session.busy() || !reading().isEmpty();
    const bool shown = resultShown();
    m_lookupView->render(busy, shown ? result() : std::nullopt, reading());
    m_actionBar->setVisible(view() == View::Lookup && !busy);
    m_actionBar->render(shown, m_isFavorite, m_justCopied, m_session.translationPending());
    m_actionBar->renderMenu(m_menuOpen, m_ankiControl.reachable());
    m_notices->render(view() == View::Lookup && shown && !busy ? stateLine() : StateLine{});
}

QWidget* Popup::makePage(View view, QStackedWidget& stack) {
    switch (view) {
    case View::TranslationServices:
        if (!m_context.translationSetup)
            return nullptr;
        if (!m_servicesView) {
            m_servicesView = new TranslationServicesView(
                *m_context.translationSetup, [this] { translationSetUp(); }, &stack);
            stack.addWidget(m_servicesView);
        }
        return m_servicesView;
    case View::Favorites:
        return &m_favoritesControl.view(stack,
                                        {.speak = [this](const QString& text) { speak(text); },
                                         .exportToAnki = [this] { exportToAnki(false); },
                                         .changed = [this] { followFavorites(); }});
    case View::History:
        if (!m_context.history)
            return nullptr;
        return &m_history.view(
            stack, {[this](const services::HistoryEntry& entry) { openHistoryEntry(entry); },
                    [this](const services::HistoryEntry& entry) {
                        return m_favoritesControl.toggleEntry(entry);
                    },
                    [this](const services::HistoryEntry& entry) {
                        return m_favoritesControl.containsEntry(entry);
                    },
                    [this] { exportToAnki(true); }, [this] { setKeepHistory(true); },
                    [this](const QString& text) { showMessage(text); }});
    case View::Settings: {
        SettingsController::ViewReach reach{
            .accentChosen = [this] { applyAccent(); },
            .preview = [this] { speak(QStringLiteral("This is how SIVRA reads to you.")); },
            .regionHotkey = static_cast<bool>(m_context.captureRegion)};
        if (m_context.translationSetup) {
            reach.openTranslationServices = [this] { openTranslationServices(); };
            reach.serviceInUse = [setup = m_context.translationSetup] {
                return serviceInUse(*setup);
            };
        }
        if (m_context.history)
            reach.toggleKeepHistory = [this] { setKeepHistory(!settings().keepHistory); };
        return &m_settingsControl.view(stack, std::move(reach));
    }
    case View::Lookup:
        break;
    }
    return nullptr;
}

void Popup::warmUp() {
    if (m_session.busy() || result())
        return;
    // Drawn by the view that will draw the first result (it is not on show).
    resultView()->warmUp();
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
    m_settingsControl.renderView(); // its open lists are windows of their own
    if (m_servicesView)
        m_servicesView->restyle();
    update();
    resultView()->viewport()->update();
}

void Popup::paintEvent(QPaintEvent*) {
    paintCard(*this, Style::current().cardRadius());
}

} // namespace sivra::ui

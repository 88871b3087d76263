#include "sivra/ui/translation_services_view.h"

#include "sivra/ui/event_log.h"
#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/style.h"

#include "sivra/ui/failure_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

using services::ServiceField;
using services::TranslateProvider;
using services::TranslationServiceInfo;

// Tells whether a passed test still speaks for what is typed now. A new field that affects a
// translation has to be added here, or editing it would leave Save enabled on the strength of the
// old test.
bool sameChoice(const services::TranslationConfig& a, const services::TranslationConfig& b) {
    return a.provider == b.provider && a.apiKey == b.apiKey && a.appId == b.appId &&
           a.model == b.model && a.baseUrl == b.baseUrl && a.email == b.email;
}

// Where a key typed here goes, as the keyring last answered.
// A key "saved earlier" is spoken of only where this service was saved
// before: on a first set-up there is none to miss.
QString keyringNote(std::optional<KeyringState> state, bool savedBefore) {
    if (!state)
        return {};
    switch (*state) {
    case KeyringState::Available:
        return QStringLiteral("密钥保存在系统密钥环中。");
    case KeyringState::Unavailable:
        return keyringTroubleText(KeyringTrouble::Missing);
    case KeyringState::NotAnswering:
        break;
    }
    return keyringTroubleText(savedBefore ? KeyringTrouble::NotAnsweringKeyUnread
                                          : KeyringTrouble::NotAnswering);
}

QString noteFor(const TranslationServiceInfo& info, std::optional<KeyringState> keyring,
                bool savedBefore) {
    if (!info.note.isEmpty())
        return info.note;
    return QStringLiteral("选中的文字会发送到%1。").arg(info.name) +
           keyringNote(keyring, savedBefore);
}

} // namespace

TranslationServicesView::TranslationServicesView(TranslationSetup& setup,
                                                 std::function<void()> saved, QWidget* parent)
    : QWidget(parent), m_setup(setup), m_saved(std::move(saved)) {
    setObjectName(QStringLiteral("body"));
    build();
}

TranslationServicesView::FieldRow TranslationServicesView::addRow(const QString& label,
                                                                  QWidget* editor) {
    // Label and editor sit in a widget of their own, so a service that lacks the field can hide
    // both with one call. The returned pointers are for that and for changing the label's text.
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    QLabel* name = styledLabel(label, "setHint", row);
    // The same width for each label puts the editors in one column.
    name->setFixedWidth(84);
    layout->addWidget(name);
    editor->setParent(row);
    layout->addWidget(editor, 1);
    return {row, name};
}

void TranslationServicesView::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(4);

    m_services = new QComboBox(this);
    m_services->setObjectName(QStringLiteral("setCombo"));
    auto* model = new QStandardItemModel(m_services);
    std::optional<services::ServiceGroup> group;
    QFont headingFont = Style::font(11, QFont::DemiBold);
    for (const TranslationServiceInfo& info : services::translationServices()) {
        if (group != info.group) {
            group = info.group;
            // A heading reads as one: small, bold, quiet, and not choosable.
            auto* heading = new QStandardItem(groupName(info.group));
            heading->setFlags(Qt::NoItemFlags);
            heading->setFont(headingFont);
            model->appendRow(heading);
        }
        auto* item = new QStandardItem(QStringLiteral("  ") + info.name);
        item->setData(int(info.provider), Qt::UserRole);
        model->appendRow(item);
    }
    m_services->setModel(model);
    connect(m_services, &QComboBox::activated, this, [this] {
        serviceChosen();
        setStatus({}); // an earlier test said nothing of this service
    });
    // The chooser keeps its width whatever the label beside it says.
    m_services->setFixedWidth(200);
    m_inUse = styledLabel({}, "setHint", this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_services);
    top->addWidget(m_inUse, 1);
    layout->addLayout(top);

    m_note = styledLabel({}, "setHint", this);
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    auto edit = [this](QLineEdit::EchoMode mode) {
        auto* line = new QLineEdit(this);
        line->setEchoMode(mode);
        connect(line, &QLineEdit::textEdited, this, [this] {
            fieldsEdited();
            if (!m_testing)
                setStatus({}); // an earlier test said nothing of what is typed now
        });
        return line;
    };
    m_appId = edit(QLineEdit::Normal);
    m_secret = edit(QLineEdit::Password);
    m_model = edit(QLineEdit::Normal);
    m_baseUrl = edit(QLineEdit::Normal);
    m_email = edit(QLineEdit::Normal);
    m_ollamaModels = new QComboBox(this);
    m_ollamaModels->setObjectName(QStringLiteral("setCombo"));
    connect(m_ollamaModels, &QComboBox::activated, this, [this] { fieldsEdited(); });
    m_appIdRow = addRow(QStringLiteral("APP ID"), m_appId);
    m_secretRow = addRow(QStringLiteral("密钥"), m_secret);
    m_modelRow = addRow(QStringLiteral("模型"), m_model);
    m_ollamaRow = addRow(QStringLiteral("模型"), m_ollamaModels);
    m_baseUrlRow = addRow(QStringLiteral("地址"), m_baseUrl);
    m_emailRow = addRow(QStringLiteral("邮箱（可选）"), m_email);
    for (const FieldRow* row :
         {&m_appIdRow, &m_secretRow, &m_modelRow, &m_ollamaRow, &m_baseUrlRow, &m_emailRow})
        layout->addWidget(row->row);

    m_keyLink = styledLabel({}, "setHint", this);
    m_keyLink->setTextFormat(Qt::RichText);
    // Opened here, so a desktop with no browser to start is told of it.
    connect(m_keyLink, &QLabel::linkActivated, this, [this](const QString& url) {
        if (!QDesktopServices::openUrl(QUrl(url)))
            setStatus(browserNotOpenedText(url));
    });
    layout->addWidget(m_keyLink);

    auto* buttons = new QHBoxLayout;
    m_test = styledButton(QStringLiteral("测试"), "setBtn", this);
    m_save = styledButton(QStringLiteral("保存"), "setBtn", this);
    connect(m_test, &QPushButton::clicked, this, [this] { runTest(); });
    connect(m_save, &QPushButton::clicked, this, [this] { runSave(); });
    buttons->addWidget(m_test);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_status = styledLabel({}, "setHint", this);
    m_status->setObjectName(QStringLiteral("serviceStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    layout->addStretch(1);
}

void TranslationServicesView::showCurrent() {
    const services::TranslationConfig current = m_setup.current();
    const TranslationServiceInfo& info = services::serviceInfo(current.provider);
    const bool inUse = current.configured() && current.provider != TranslateProvider::Unknown;
    m_inUse->setText(inUse ? QStringLiteral("正在使用：%1").arg(info.name)
                           : QStringLiteral("尚未选择"));
    if (m_setup.chosenByEnvironment())
        m_inUse->setText(m_inUse->text() + QStringLiteral("（环境变量）"));
    // Open on the service in use, or on the first one that needs nothing.
    choose(inUse ? current.provider : TranslateProvider::MyMemory);
    if (inUse) {
        m_appId->setText(current.appId);
        m_secret->setText(current.apiKey);
        m_baseUrl->setText(current.baseUrl.isEmpty() ? info.base : current.baseUrl);
        m_email->setText(current.email);
        if (!current.model.isEmpty())
            m_model->setText(current.model);
    }
    m_passed.reset();
    setStatus({});
    m_opened = typedConfig();
    if (const auto draft = std::exchange(m_draft, std::nullopt))
        showDraft(*draft);
    restyle();
    renderButtons();
}

// What was typed before the page was left, back in its fields.
void TranslationServicesView::showDraft(const services::TranslationConfig& draft) {
    choose(draft.provider);
    m_appId->setText(draft.appId);
    m_secret->setText(draft.apiKey);
    m_baseUrl->setText(draft.baseUrl);
    m_email->setText(draft.email);
    m_model->setText(draft.model);
    setStatus(QStringLiteral("上次填写的内容还没有保存，点「保存」保存。"));
}

void TranslationServicesView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!sameChoice(typedConfig(), m_opened))
        m_draft = typedConfig();
}

void TranslationServicesView::restyle() {
    styleOpenList(m_services);
    styleOpenList(m_ollamaModels);
}

void TranslationServicesView::choose(TranslateProvider provider) {
    // findData gives -1 for a provider that is not listed. The chooser then keeps its item, and
    // the form follows that item rather than the provider asked for.
    const int index = m_services->findData(int(provider), Qt::UserRole);
    if (index >= 0)
        m_services->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the form is brought up to date by hand.
    serviceChosen();
}

void TranslationServicesView::serviceChosen() {
    const auto provider = TranslateProvider(m_services->currentData(Qt::UserRole).toInt());
    const TranslationServiceInfo& info = services::serviceInfo(provider);
    if (provider != m_shown) {
        m_shown = provider;
        m_appId->clear();
        m_secret->clear();
        m_email->clear();
        m_model->setText(info.defaultModel);
        m_baseUrl->setText(info.base);
    }
    m_appIdRow.label->setText(info.appIdLabel);
    m_secretRow.label->setText(info.secretLabel);
    const bool ollama = info.listsLocalModels;
    m_appIdRow.row->setVisible(info.fields.contains(ServiceField::AppId));
    m_secretRow.row->setVisible(info.fields.contains(ServiceField::Secret));
    m_modelRow.row->setVisible(info.fields.contains(ServiceField::Model) && !ollama);
    m_ollamaRow.row->setVisible(ollama);
    m_baseUrlRow.row->setVisible(info.fields.contains(ServiceField::BaseUrl));
    m_emailRow.row->setVisible(info.fields.contains(ServiceField::Email));
    m_note->setText(noteFor(info, m_keyring, m_setup.current().provider == provider));
    m_baseUrl->setPlaceholderText(info.baseUrlExample);
    if (info.fields.contains(ServiceField::Secret))
        probeKeyring(provider);
    m_keyLink->setVisible(!info.keyPage.isEmpty());
    m_keyLink->setText(accentLink(info.keyPage, QStringLiteral("获取密钥 ›")));
    if (ollama)
        refreshOllamaModels();
    fieldsEdited();
}

void TranslationServicesView::probeKeyring(TranslateProvider provider) {
    m_setup.probeKeyring(
        provider, [self = QPointer<TranslationServicesView>(this), provider](KeyringState state) {
            if (!self)
                return;
            self->m_keyring = state;
            if (self->m_shown == provider)
                self->m_note->setText(noteFor(services::serviceInfo(provider), state,
                                              self->m_setup.current().provider == provider));
        });
}

void TranslationServicesView::refreshOllamaModels() {
    m_ollamaModels->clear();
    m_ollamaModels->addItem(QStringLiteral("正在查找本机模型…"));
    m_ollamaModels->setEnabled(false);
    m_setup.listOllamaModels(
        [self = QPointer<TranslationServicesView>(this)](const QStringList& models) {
            if (!self)
                return;
            self->m_ollamaModels->clear();
            self->m_ollamaModels->setEnabled(!models.isEmpty());
            if (models.isEmpty())
                self->m_ollamaModels->addItem(noOllamaModelsText());
            for (const QString& model : models)
                self->m_ollamaModels->addItem(model, model);
            const int current = self->m_ollamaModels->findData(self->m_setup.current().model);
            if (current >= 0)
                self->m_ollamaModels->setCurrentIndex(current);
            self->fieldsEdited();
        });
}

services::TranslationConfig TranslationServicesView::typedConfig() const {
    // Starts from the configuration in use, so whatever this form has no field for is carried over
    // unchanged.
    services::TranslationConfig config = m_setup.current();
    config.provider = m_shown;
    const TranslationServiceInfo& info = services::serviceInfo(m_shown);
    auto field = [&](ServiceField f, QLineEdit* edit) {
        // A field the service does not use counts as empty, whatever its hidden editor holds.
        // Trimming drops blanks picked up when pasting, so " abc " is read as "abc".
        return info.fields.contains(f) ? edit->text().trimmed() : QString();
    };
    config.appId = field(ServiceField::AppId, m_appId);
    config.apiKey = field(ServiceField::Secret, m_secret);
    config.email = field(ServiceField::Email, m_email);
    config.baseUrl = field(ServiceField::BaseUrl, m_baseUrl);
    config.model = info.listsLocalModels ? m_ollamaModels->currentData().toString()
                                         : field(ServiceField::Model, m_model);
    return config;
}

void TranslationServicesView::fieldsEdited() {
    if (m_passed && !sameChoice(*m_passed, typedConfig()))
        m_passed.reset();
    renderButtons();
}

void TranslationServicesView::renderButtons() {
    m_test->setEnabled(!m_testing);
    m_save->setEnabled(!m_testing);
}

void TranslationServicesView::runTest() {
    const services::TranslationConfig config = typedConfig();
    m_testing = true;
    setStatus(QStringLiteral("正在测试…"));
    renderButtons();
    m_setup.test(config, [self = QPointer<TranslationServicesView>(this),
                          config](const engine::Translation& translation) {
        if (!self)
            return;
        self->m_testing = false;
        const QString text =
            translation ? QString::fromStdString(*translation).trimmed() : QString();
        if (!text.isEmpty()) {
            self->m_passed = config;
            self->setStatus(QStringLiteral("测试成功：%1").arg(text));
        } else {
            self->setStatus(serviceTestFailedText(
                translation
                    ? engine::TranslationFailure{engine::TranslationFailureKind::NoTranslation}
                    : translation.failure()));
        }
        self->renderButtons();
    });
}

// The labels of the fields the shown service needs and that are empty.
QStringList TranslationServicesView::emptyRequiredFields() const {
    const TranslationServiceInfo& info = services::serviceInfo(m_shown);
    // The e-mail address is not in the table, as it is optional. A missing model is named by the
    // label of the free-text row even when the list is shown, which works because both labels are
    // the same.
    const std::pair<ServiceField, const FieldRow*> rows[] = {
        {ServiceField::AppId, &m_appIdRow},
        {ServiceField::Secret, &m_secretRow},
        {ServiceField::Model, &m_modelRow},
        {ServiceField::BaseUrl, &m_baseUrlRow}};
    const services::TranslationConfig typed = typedConfig();
    const auto valueOf = [&](ServiceField field) {
        switch (field) {
        case ServiceField::AppId:
            return typed.appId;
        case ServiceField::Secret:
            return typed.apiKey;
        case ServiceField::Model:
            return typed.model;
        case ServiceField::BaseUrl:
            return typed.baseUrl;
        case ServiceField::Email:
            break;
        }
        return typed.email;
    };
    QStringList empty;
    for (const auto& [field, row] : rows)
        if (services::needsField(info, field) && valueOf(field).isEmpty())
            empty << row->label->text();
    return empty;
}

void TranslationServicesView::runSave() {
    // A service saved without what it needs would fail every lookup, and
    // the way to set it up would be gone.
    if (const QStringList empty = emptyRequiredFields(); !empty.isEmpty()) {
        setStatus(QStringLiteral("请先填写：%1").arg(empty.join(QStringLiteral("、"))));
        return;
    }
    const services::TranslationConfig config = typedConfig();
    const bool tested = m_passed && sameChoice(*m_passed, config);
    m_setup.save(config, [self = QPointer<TranslationServicesView>(this), config,
                          tested](const SaveOutcome& outcome) {
        if (!self)
            return;
        QString text = outcome.fileWritten ? QStringLiteral("已保存，正在使用 %1。")
                                                 .arg(services::serviceInfo(config.provider).name)
                                           : serviceChoiceNotWrittenText();
        if (outcome.key == KeyKept::Keyring)
            text += QStringLiteral("密钥已存入系统密钥环。");
        else if (outcome.key == KeyKept::ThisRun)
            text += keyringTroubleText(KeyringTrouble::Missing);
        else if (outcome.key == KeyKept::KeyringSilent)
            text += keyringTroubleText(KeyringTrouble::NotAnswering);
        if (!tested)
            text += QStringLiteral("还没有测试成功：点「测试」看它能否翻译。");
        if (self->m_setup.chosenByEnvironment())
            text += QStringLiteral("注意：环境变量 TRANSLATE_PROVIDER 仍优先。");
        self->m_opened = config;
        self->m_draft.reset();
        self->m_inUse->setText(
            QStringLiteral("正在使用：%1").arg(services::serviceInfo(config.provider).name));
        self->setStatus(text);
        self->renderButtons();
        if (self->m_saved)
            self->m_saved();
    });
}

void TranslationServicesView::setStatus(const QString& text) {
    m_status->setText(text);
    // Clearing the status is not logged, so the log holds only messages the user could read.
    if (eventLogEnabled() && !text.isEmpty())
        logEvent("services", text);
}

QString TranslationServicesView::statusText() const {
    return m_status->text();
}

} // namespace sivra::ui

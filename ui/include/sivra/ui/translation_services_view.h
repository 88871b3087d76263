#pragma once

#include "sivra/services/translation_services.h"
#include "sivra/ui/translation_setup.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sivra::ui {

// The "翻译服务" page: the services in three groups, the fields the chosen
// one needs with a link to where its key is obtained, 测试 (a short English
// text into Chinese, the result or the cause shown in Chinese) and 保存,
// which saves whether or not a test came first (a user may save a key for
// a service that is down today) and says when what it saved is untested.
// What is typed and not saved stays when the page is left, and is there
// again when it opens. Nothing here waits: the test, the save and
// Ollama's model list all answer later.
class TranslationServicesView : public QWidget {
public:
    TranslationServicesView(TranslationSetup& setup, std::function<void()> saved,
                            QWidget* parent = nullptr);

    // Shows the service in force, as the page opens.
    void showCurrent();
    // The open lists in the look now in force.
    void restyle();
    // What the page would save, as typed.
    services::TranslationConfig typedConfig() const;
    // For tests: choose a service as the list would.
    void choose(services::TranslateProvider provider);
    QString statusText() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct FieldRow {
        QWidget* row;
        QLabel* label;
    };
    void build();
    FieldRow addRow(const QString& label, QWidget* editor);
    void serviceChosen();
    void showDraft(const services::TranslationConfig& draft);
    void fieldsEdited();
    void runTest();
    void runSave();
    void refreshOllamaModels();
    void probeKeyring(services::TranslateProvider provider);
    QStringList emptyRequiredFields() const;
    void setStatus(const QString& text);
    void renderButtons();

    TranslationSetup& m_setup;
    std::function<void()> m_saved;
    QComboBox* m_services = nullptr;
    QLabel* m_inUse = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_keyLink = nullptr;
    QLineEdit* m_appId = nullptr;
    QLineEdit* m_secret = nullptr;
    QLineEdit* m_model = nullptr;
    QComboBox* m_ollamaModels = nullptr;
    QLineEdit* m_baseUrl = nullptr;
    QLineEdit* m_email = nullptr;
    FieldRow m_appIdRow{}, m_secretRow{}, m_modelRow{}, m_ollamaRow{}, m_baseUrlRow{}, m_emailRow{};
    QPushButton* m_test = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_status = nullptr;
    services::TranslateProvider m_shown = services::TranslateProvider::Unknown;
    bool m_testing = false;
    services::TranslationConfig m_opened;                // as the page showed it
    std::optional<services::TranslationConfig> m_draft;  // typed, left unsaved
    std::optional<KeyringState> m_keyring;               // as last asked
    std::optional<services::TranslationConfig> m_passed; // what the last good test used
};

} // namespace sivra::ui

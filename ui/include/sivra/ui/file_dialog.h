#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace sivra::ui {

// The file-open dialog: one named filter, one file. `done` receives nothing
// when it was cancelled, else the chosen path or paths.
class FileDialog {
public:
    using Done = std::function<void(const QStringList& paths)>;

    virtual ~FileDialog() = default;
    virtual void open(const QString& filterName, const QStringList& extensions, Done done) = 0;
};

// Qt's dialog, opened without blocking the page.
class SystemFileDialog final : public FileDialog {
public:
    explicit SystemFileDialog(QWidget* parent) : m_parent(parent) {}
    void open(const QString& filterName, const QStringList& extensions, Done done) override;

private:
    QWidget* m_parent;
};

} // namespace sivra::ui

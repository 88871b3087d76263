#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace sivra::ui {

// The images the popup imports (and recognises).
inline const QStringList kImageExtensions{QStringLiteral("png"),  QStringLiteral("jpg"),
                                          QStringLiteral("jpeg"), QStringLiteral("webp"),
                                          QStringLiteral("bmp"),  QStringLiteral("gif")};

// The file-open dialog: one named filter, one file. `done` receives nothing
// when it was cancelled, else the chosen path or paths.
class FileDialog {
public:
    using Done = std::function<void(const QStringList& paths)>;

    virtual ~FileDialog() = default;
    virtual void open(const QString& filterName, const QStringList& extensions, Done done) = 0;
    // The file-save dialog for one kind of file, offering `suggestedName`;
    // `done` receives the chosen path, or nothing when it was cancelled.
    virtual void save(const QString& filterName, const QString& extension,
                      const QString& suggestedName, Done done) = 0;
};

// Qt's dialog, opened without blocking the popup. It looks like the
// desktop's own: it belongs to the popup's window, not to the popup, so the
// popup's style sheet does not reach it, and it speaks the UI's language
// (Qt's own translations). It starts in the Pictures folder for images,
// Documents (or home) for text, then where a file was last chosen.
class SystemFileDialog final : public FileDialog {
public:
    explicit SystemFileDialog(QWidget* parent) : m_parent(parent) {}
    void open(const QString& filterName, const QStringList& extensions, Done done) override;
    void save(const QString& filterName, const QString& extension, const QString& suggestedName,
              Done done) override;

    // The folder a dialog of these extensions starts in, before any choice.
    static QString defaultFolder(const QStringList& extensions);

private:
    QFileDialog* newDialog(const QString& filterName, const QStringList& extensions);
    void show(QFileDialog* dialog, const QString& filterName, Done done);

    QWidget* m_parent;
    QHash<QString, QString> m_lastFolder; // by filter name
};

} // namespace sivra::ui

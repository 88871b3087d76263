/*
 * Switches starting at login on and off by writing or deleting one file: a desktop entry in the
 * autostart folder of the config directory, or a property list in the user's LaunchAgents folder.
 * XdgAutostart and LaunchAgent keep no enabled flag; they look for the file each time, so a change
 * made outside the program is seen. Enabling and disabling return nullopt on success and an error
 * text otherwise. NullLaunchAtLogin touches no file, keeps its state in memory and can be told to
 * fail.
 */
#include "sivra/platform/launch_at_login.h"

#include "sivra/base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace sivra::platform {
namespace {

const QString kProductName = QStringLiteral("SIVRA");

// A file that is already absent counts as success, so disabling twice gives no error.
std::optional<QString> removeIfPresent(const QString& path) {
    QFile file(path);
    if (!file.exists() || file.remove())
        return std::nullopt;
    return file.errorString();
}

QByteArray plistFor(const QString& executable) {
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("dict"));
    writer.writeTextElement(QStringLiteral("key"), QStringLiteral("Label"));
    writer.writeTextElement(QStringLiteral("string"), kProductName);
    writer.writeTextElement(QStringLiteral("key"), QStringLiteral("ProgramArguments"));
    writer.writeStartElement(QStringLiteral("array"));
    // The stream writer escapes the text, so a path containing an ampersand or angle bracket still
    // gives well-formed XML.
    writer.writeTextElement(QStringLiteral("string"), executable);
    writer.writeEndElement();
    writer.writeTextElement(QStringLiteral("key"), QStringLiteral("RunAtLoad"));
    // A property list writes a boolean as an empty element named after its value, not as text.
    writer.writeEmptyElement(QStringLiteral("true"));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

} // namespace

XdgAutostart::XdgAutostart(QString configDir, QString executable)
    : m_configDir(std::move(configDir)), m_executable(std::move(executable)) {}

QString XdgAutostart::filePath() const {
    return m_configDir + QStringLiteral("/autostart/") + kProductName + QStringLiteral(".desktop");
}

QString XdgAutostart::execValue(const QString& program) {
    // Quoting rules of the Exec key first, then the escapes every string
    // value of a desktop entry gets; a literal % is written %%.
    QString quoted;
    for (QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // Runs after the quoting so that the backslashes added there are doubled too: a $ in the path
    // becomes \$ in the loop and \\$ here, and a single backslash ends up as four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

std::optional<QString> XdgAutostart::enable() {
    // The template is filled by a single arg call, which does not scan the inserted text again, so
    // a %% or a %1 coming from the path is left as it is.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=SIVRA\n"
                                         "Comment=Select English text, see its IPA\n"
                                         "Exec=%1\n"
                                         "Icon=sivra\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue(m_executable));
    return base::writeFileAtomically(filePath(), entry.toUtf8());
}

std::optional<QString> XdgAutostart::disable() {
    return removeIfPresent(filePath());
}

bool XdgAutostart::isEnabled() const {
    // Only the file's presence counts; its content is not read, so an entry naming another
    // executable also reports as enabled.
    return QFileInfo::exists(filePath());
}

LaunchAgent::LaunchAgent(QString homeDir, QString executable)
    : m_homeDir(std::move(homeDir)), m_executable(std::move(executable)) {}

QString LaunchAgent::filePath() const {
    return m_homeDir + QStringLiteral("/Library/LaunchAgents/") + kProductName +
           QStringLiteral(".plist");
}

std::optional<QString> LaunchAgent::enable() {
    // This only writes the file and does not ask launchd to load it, so nothing is started by this
    // call itself.
    return base::writeFileAtomically(filePath(), plistFor(m_executable));
}

std::optional<QString> LaunchAgent::disable() {
    return removeIfPresent(filePath());
}

bool LaunchAgent::isEnabled() const {
    return QFileInfo::exists(filePath());
}

std::optional<QString> NullLaunchAtLogin::enable() {
    // Checked before the flag changes, so a failed call leaves the former state in place.
    if (failure)
        return failure;
    m_enabled = true;
    return std::nullopt;
}

std::optional<QString> NullLaunchAtLogin::disable() {
    if (failure)
        return failure;
    m_enabled = false;
    return std::nullopt;
}

} // namespace sivra::platform

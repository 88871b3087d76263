/*
 * Checks the two ways of starting the program at login: a desktop entry in the XDG autostart
 * folder and a launch agent property list. Both classes take their base folder and program path as
 * arguments, so the tests work in temporary folders and leave the user's own settings alone.
 * Enabling writes a file, and the tests read it back to check the contents.
 */
#include "sivra/platform/launch_at_login.h"

#include <QDomDocument>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sivra::platform;

namespace {

// A file that cannot be opened reads as empty, so the content checks that follow fail.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(XdgAutostart, EnableWritesAnEntryDisableRemovesIt) {
    QTemporaryDir config;
    XdgAutostart autostart(config.path(), QStringLiteral("/opt/sivra/bin/sivra"));
    EXPECT_EQ(autostart.filePath(), config.path() + QStringLiteral("/autostart/SIVRA.desktop"));
    EXPECT_FALSE(autostart.isEnabled());

    // The temporary folder starts out empty, so enabling has to create "autostart" as well.
    EXPECT_EQ(autostart.enable(), std::nullopt);
    EXPECT_TRUE(autostart.isEnabled());
    const QByteArray entry = readAll(autostart.filePath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The newlines in the search text tie each key to a whole line, so a longer key or value
    // cannot match by chance.
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nName=SIVRA\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/sivra/bin/sivra\"\n"));

    EXPECT_EQ(autostart.enable(), std::nullopt) << "enabling twice is fine";
    EXPECT_EQ(autostart.disable(), std::nullopt);
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_EQ(autostart.disable(), std::nullopt) << "disabling twice is fine";
}

TEST(XdgAutostart, ExecValueQuotesAndEscapes) {
    struct Case {
        const char* program;
        const char* exec;
    };
    // Two layers of escaping add up. Quoting turns $ into \$, and the escaping of string values
    // then doubles the backslash, giving \\$; a single backslash ends up as four. A percent sign
    // is doubled because Exec uses it for field codes.
    const Case cases[] = {
        {"/usr/bin/sivra", R"("/usr/bin/sivra")"},
        {"/home/a b/sivra", R"("/home/a b/sivra")"},
        {"/x/100%/sivra", R"("/x/100%%/sivra")"},
        {"/x/$HOME/`id`/\"q\"", R"("/x/\\$HOME/\\`id\\`/\\"q\\"")"},
        {"/x/back\\slash", R"("/x/back\\\\slash")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgAutostart::execValue(QString::fromUtf8(c.program)).toStdString(), c.exec)
            << c.program;
}

TEST(XdgAutostart, UnwritableFolderReportsAnError) {
    QTemporaryDir root;
    QFile blocker(root.path() + QStringLiteral("/config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    // The configuration folder is a plain file here, so no folder can be made beneath it.
    XdgAutostart autostart(blocker.fileName(), QStringLiteral("/usr/bin/sivra"));
    auto error = autostart.enable();
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(autostart.isEnabled());
}

TEST(LaunchAgent, WritesAValidPropertyList) {
    QTemporaryDir home;
    // The "&" must be escaped in XML; the parsed text is later compared with this raw path.
    const QString program = QStringLiteral("/Applications/SIVRA & Co.app/Contents/MacOS/sivra");
    LaunchAgent agent(home.path(), program);
    EXPECT_EQ(agent.filePath(), home.path() + QStringLiteral("/Library/LaunchAgents/SIVRA.plist"));
    ASSERT_EQ(agent.enable(), std::nullopt);
    ASSERT_TRUE(agent.isEnabled());

    QDomDocument plist;
    ASSERT_TRUE(plist.setContent(readAll(agent.filePath())));
    EXPECT_EQ(plist.doctype().name(), QStringLiteral("plist"));
    const QDomElement dict = plist.documentElement().firstChildElement(QStringLiteral("dict"));
    QStringList keys;
    // Steps over the values, since a property list's dict holds keys and values as alternating
    // siblings.
    for (QDomElement key = dict.firstChildElement(QStringLiteral("key")); !key.isNull();
         key = key.nextSiblingElement(QStringLiteral("key")))
        keys << key.text();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Label"), QStringLiteral("ProgramArguments"),
                                 QStringLiteral("RunAtLoad")}));
    // Only direct children are searched, so this finds the label and not the string inside the
    // arguments array.
    const QDomElement label = dict.firstChildElement(QStringLiteral("string"));
    EXPECT_EQ(label.text(), QStringLiteral("SIVRA"));
    const QDomElement arguments = dict.firstChildElement(QStringLiteral("array"));
    EXPECT_EQ(arguments.childNodes().size(), 1);
    EXPECT_EQ(arguments.firstChildElement(QStringLiteral("string")).text(), program);
    EXPECT_FALSE(dict.firstChildElement(QStringLiteral("true")).isNull());

    // The state follows the disk, not what enable() did earlier.
    ASSERT_TRUE(QFile::remove(agent.filePath())); // removed by hand
    EXPECT_FALSE(agent.isEnabled());
}

} // namespace

/*
 * Checks which folder the system file dialog starts in, by pointing HOME at an empty temporary
 * folder and asking before and after Pictures and Documents exist there.
 */
#include "sivra/ui/file_dialog.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Images start in Pictures, text in Documents, each falling back to home
// when the folder does not exist.
TEST(SystemFileDialog, StartsInTheUsersFolderForTheKind) {
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The desktop's own folder settings are read from this place, and could otherwise name folders
    // outside the temporary home.
    qunsetenv("XDG_CONFIG_HOME");
    const QStringList images{QStringLiteral("png"), QStringLiteral("jpg")};
    // One image type among text types still means Documents.
    const QStringList texts{QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("png")};
    EXPECT_EQ(sivra::ui::SystemFileDialog::defaultFolder(images), home.path());
    EXPECT_EQ(sivra::ui::SystemFileDialog::defaultFolder(texts), home.path());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    EXPECT_EQ(sivra::ui::SystemFileDialog::defaultFolder(images),
              home.filePath(QStringLiteral("Pictures")));
    EXPECT_EQ(sivra::ui::SystemFileDialog::defaultFolder(texts),
              home.filePath(QStringLiteral("Documents")));
    qputenv("HOME", savedHome);
    // A variable that was not set before stays unset.
    if (!savedConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace

/*
 * Tests how Windows programs are recognised by path text alone, and Wine prefixes and a configured
 * Wine by real files in a temporary folder.
 */
#include "common/platform/WindowsProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(WindowsProgramTest, WindowsProgramsAreKnownByTheirSuffix) {
    // Only the last suffix of the file name counts, in any letter case: game.exe.sh and a folder
    // called a.exe do not make a Windows program.
    const struct {
        const char* pszPath;
        bool bWindows;
    } cases[] = {
        {"/games/a/game.exe", true}, {"/games/a/GAME.EXE", true},   {"/games/setup.Msi", true},
        {"/games/run.bat", true},    {"/games/run.sh", false},      {"/games/exe", false},
        {"/games/a.exe/run", false}, {"/games/game.exe.sh", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWindowsProgram(QString::fromUtf8(c.pszPath)), c.bWindows) << c.pszPath;
}

TEST(WindowsProgramTest, EnclosingPrefixIsTheNearestFolderWithDriveAndRegistry) {
    QTemporaryDir dir;
    const QString strPrefix = dir.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(QDir().mkpath(strPrefix + QStringLiteral("/drive_c/Games/Inner/drive_c")));
    // Opening for writing creates an empty file, which is enough: the checks below need system.reg
    // to exist, not to hold anything.
    ASSERT_TRUE(QFile(strPrefix + QStringLiteral("/system.reg")).open(QIODevice::WriteOnly));
    // A folder with drive_c alone is no prefix.
    EXPECT_EQ(EnclosingWinePrefix(strPrefix + QStringLiteral("/drive_c/Games/Inner/game.exe")),
              strPrefix);
    EXPECT_EQ(EnclosingWinePrefix(strPrefix + QStringLiteral("/drive_c/game.exe")), strPrefix);
    EXPECT_EQ(EnclosingWinePrefix(dir.filePath(QStringLiteral("game.exe"))), QString());
    EXPECT_TRUE(IsWinePrefixReady(strPrefix));
    EXPECT_FALSE(IsWinePrefixReady(strPrefix + QStringLiteral("/drive_c")));
}

TEST(WindowsProgramTest, ConfiguredWineMustBeAnExecutableFile) {
    QTemporaryDir dir;
    const QString strScript = dir.filePath(QStringLiteral("wine"));
    QFile script(strScript);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    // The fallback for a setting that cannot be used. Comparing with this result keeps the test
    // independent of where the machine has its Wine.
    const QString strOnPath = FindWine(QString());
    EXPECT_EQ(FindWine(strScript), strOnPath); // not executable
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    EXPECT_EQ(FindWine(strScript), strScript);
    EXPECT_EQ(FindWine(QStringLiteral("wine")), strOnPath); // relative
    // Folders usually carry the execute bit, so that bit alone must not be enough.
    EXPECT_EQ(FindWine(dir.path()), strOnPath);             // a folder
}

} // namespace

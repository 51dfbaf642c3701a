#include "common/ini/ProfileFunctions.h"
#include "tests/package/BuiltPackage.h"
#include "tests/support/ProgramLaunch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kVersion = QStringLiteral(JOVRA_CLIENT_VERSION);
const QString kSerTime = QStringLiteral(JOVRA_CLIENT_SERTIME);

QByteArray ReadFile(const QString& strPath) {
    // A file that cannot be opened reads as empty; the two cases look the same to the caller.
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& strPath, const QByteArray& content) {
    // Parent folders such as LocalGameTool/7001 are created on the way. Existing content is
    // replaced as a whole.
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The desktop's package, unpacked once for all tests.
class PackageTest : public UnpackedPackageTest<PackageTest> {
public:
    static QString PackageName() { return u"jovra"_s; }

protected:
    void SetUp() override {
        UnpackedPackageTest::SetUp();
        ASSERT_TRUE(m_home.isValid());
    }

    // The launcher with a home of the test's own; XDG_DATA_HOME is unset, so the copy goes to
    // its default place.
    QProcess& StartLauncher(const QStringList& args = {}) {
        m_launch.SetVariable(u"HOME"_s, m_home.path());
        m_launch.SetVariable(u"XDG_DATA_HOME"_s, QString());
        return m_launch.Start(Root(u"/usr/bin/jovra"_s), args);
    }

    // True once the desktop runs from the per-user copy, which the launcher hands over to.
    bool DesktopRunsFromCopy(QProcess& launcher) {
        return QTest::qWaitFor(
                   [&] {
                       // The ids are equal only when the launcher process itself becomes the
                       // desktop, not when it starts a child. The wait also stops once the
                       // launcher has ended, so a failed start does not use up the whole minute;
                       // that is why the ids are compared again afterwards.
                       return m_launch.RunningPid(u"Jovra_desk"_s) == launcher.processId() ||
                              launcher.state() == QProcess::NotRunning;
                   },
                   60000) &&
               m_launch.RunningPid(u"Jovra_desk"_s) == launcher.processId();
    }

    static void End(QProcess& process) {
        // The launcher's process is the desktop by now, so this kills the desktop. Waiting for its
        // end matters because the next start looks for the program by name in the same copy and
        // could find the old process.
        process.kill();
        process.waitForFinished();
    }

    QString Copy(const QString& strRelative) const { return m_strCopy + strRelative; }
    QString ClientValue(const QString& strKey) const {
        // The default "(none)" makes a missing key differ from every value the tests expect.
        return ReadProfileString(Copy(u"usercfg.dat"_s), u"jovraver"_s, strKey, u"(none)"_s);
    }

    // The order of these three members matters: the copy's path is built from the home, and the
    // launch object from both. Destruction runs backwards, so the launch object goes before the
    // home folder is deleted.
    QTemporaryDir m_home;
    QString m_strCopy = m_home.path() + u"/.local/share/Jovra/"_s;
    CProgramLaunch m_launch{m_strCopy, m_home.path() + u"/config"_s};
};

TEST_F(PackageTest, InstallsTheProgramsTheLauncherTheMenuEntryAndIcons) {
    for (const QString& strFile :
         {u"/usr/lib/jovra/Jovra_desk"_s, u"/usr/lib/jovra/Jv_Update"_s, u"/usr/bin/jovra"_s}) {
        SCOPED_TRACE(strFile.toStdString());
        EXPECT_TRUE(QFileInfo(Root(strFile)).isExecutable());
    }
    EXPECT_TRUE(QFileInfo(Root(u"/usr/lib/jovra/LocalGameTool"_s)).isDir());
    EXPECT_TRUE(QFileInfo::exists(Root(u"/usr/lib/jovra/ToolIcon/defaultC.png"_s)));
    for (const int nSize : {16, 32, 48, 256})
        EXPECT_TRUE(
            QFileInfo::exists(Root(u"/usr/share/icons/hicolor/%1x%1/apps/jovra.png"_s.arg(nSize))));

    QSettings entry(Root(u"/usr/share/applications/jovra.desktop"_s), QSettings::IniFormat);
    entry.beginGroup(u"Desktop Entry"_s);
    EXPECT_EQ(entry.value(u"Name"_s).toString(), u"Jovra游戏桌面"_s);
    EXPECT_EQ(entry.value(u"Exec"_s).toString(), u"jovra"_s);
    EXPECT_EQ(entry.value(u"Icon"_s).toString(), u"jovra"_s);
    EXPECT_TRUE(entry.value(u"Categories"_s).toString().startsWith(u"Game"_s));

    // Computed from the programs' libraries, not listed by hand.
    const auto [nCode, strDepends] = RunTool(u"dpkg-deb"_s, {u"-f"_s, s_strPackage, u"Depends"_s});
    ASSERT_EQ(nCode, 0) << strDepends.toStdString();
    for (const char* pszLibrary : {"libqt6widgets6", "libcurl4", "libsodium23", "libarchive13"})
        EXPECT_TRUE(strDepends.contains(QLatin1StringView(pszLibrary))) << strDepends.toStdString();
}

TEST_F(PackageTest, LintianFindsNoError) {
    // Only errors change the exit code; warnings still show in the report. A display limit of 0
    // prints every tag instead of cutting the list.
    const auto [nCode, strReport] = RunTool(
        u"lintian"_s, {u"--fail-on"_s, u"error"_s, u"--tag-display-limit"_s, u"0"_s, s_strPackage});
    EXPECT_EQ(nCode, 0) << strReport.toStdString();
}

// First start makes the copy, records the package's client and runs the desktop from the copy;
// a second start runs the same copy as it is.
TEST_F(PackageTest, FirstStartMakesTheCopyAndLaterStartsReuseIt) {
    QProcess& first = StartLauncher();
    ASSERT_TRUE(DesktopRunsFromCopy(first));
    EXPECT_EQ(ReadFile(Copy(u"Jv_Update"_s)), ReadFile(Root(u"/usr/lib/jovra/Jv_Update"_s)));
    EXPECT_TRUE(QFileInfo(Copy(u"LocalGameTool"_s)).isDir());
    EXPECT_EQ(ClientValue(u"version"_s), kVersion);
    EXPECT_EQ(ClientValue(u"sertime"_s), kSerTime);
    End(first);

    // The desktop's autostart entry names the program of the copy.
    ASSERT_TRUE(WriteProfileString(Copy(u"usercfg.dat"_s), u"system"_s, u"autostart"_s, u"1"_s));
    // This content is a marker: a copy made anew would not have it. The program's modification
    // time, taken next, shows in the same way whether the file was written again.
    ASSERT_TRUE(WriteFile(Copy(u"gamecfg.dat"_s), "[GAME]\nCOUNT=0\n"));
    const QDateTime programTime = QFileInfo(Copy(u"Jovra_desk"_s)).lastModified();
    QProcess& second = StartLauncher();
    ASSERT_TRUE(DesktopRunsFromCopy(second));
    const QString strAutostart = m_home.path() + u"/config/autostart/Jovra.desktop"_s;
    // The entry lies below the configuration home given to the launch object. It may appear some
    // time after the process does, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(strAutostart); }, 60000));
    EXPECT_TRUE(ReadFile(strAutostart).contains(Copy(u"Jovra_desk"_s).toUtf8()));
    EXPECT_EQ(ReadFile(Copy(u"gamecfg.dat"_s)), "[GAME]\nCOUNT=0\n");
    EXPECT_EQ(QFileInfo(Copy(u"Jovra_desk"_s)).lastModified(), programTime);
    End(second);
}

// A copy whose client is older than the package gets the package's programs; what the player
// and the desktop wrote stays.
TEST_F(PackageTest, NewerPackageRefreshesTheProgramsOnly) {
    QProcess& first = StartLauncher();
    ASSERT_TRUE(DesktopRunsFromCopy(first));
    End(first);
    // The key is written "Version = 0.9", with a capital and spaces, and stands after another
    // section, so the old version must be recognised in that form too. The keys lasttime and
    // automin must survive when version and sertime are replaced.
    ASSERT_TRUE(WriteFile(Copy(u"usercfg.dat"_s), "[system]\nautomin = 1\n[jovraver]\n"
                                                  "lasttime=1700000100\nVersion = 0.9\n"
                                                  "sertime=1600000000\n"));
    ASSERT_TRUE(WriteFile(Copy(u"Jv_Update"_s), "#!/bin/sh\n# the old updater\n"));
    ASSERT_TRUE(WriteFile(Copy(u"gamecfg.dat"_s), "[GAME]\nCOUNT=0\n"));
    // Both this folder and ToolIcon also come with the package, so replacing whole folders instead
    // of single files would lose these two files.
    ASSERT_TRUE(WriteFile(Copy(u"LocalGameTool/7001/tool.sh"_s), "#!/bin/sh\n"));
    ASSERT_TRUE(WriteFile(Copy(u"ToolIcon/7001.png"_s), "icon"));

    QProcess& second = StartLauncher();
    ASSERT_TRUE(DesktopRunsFromCopy(second));
    End(second);
    EXPECT_EQ(ReadFile(Copy(u"Jv_Update"_s)), ReadFile(Root(u"/usr/lib/jovra/Jv_Update"_s)));
    EXPECT_TRUE(QFileInfo(Copy(u"Jv_Update"_s)).isExecutable());
    EXPECT_EQ(ClientValue(u"version"_s), kVersion);
    EXPECT_EQ(ClientValue(u"sertime"_s), kSerTime);
    EXPECT_EQ(ClientValue(u"lasttime"_s), u"1700000100"_s);
    EXPECT_EQ(ReadProfileString(Copy(u"usercfg.dat"_s), u"system"_s, u"automin"_s, {}), u"1"_s);
    EXPECT_EQ(ReadFile(Copy(u"gamecfg.dat"_s)), "[GAME]\nCOUNT=0\n");
    EXPECT_EQ(ReadFile(Copy(u"LocalGameTool/7001/tool.sh"_s)), "#!/bin/sh\n");
    EXPECT_EQ(ReadFile(Copy(u"ToolIcon/7001.png"_s)), "icon");
}

// A copy whose client is as new as the package, or newer after updating itself, stays as it is.
TEST_F(PackageTest, CopyAsNewAsThePackageIsLeftAlone) {
    QProcess& first = StartLauncher();
    ASSERT_TRUE(DesktopRunsFromCopy(first));
    End(first);
    // The equal version checks the boundary, since only an older copy may be refreshed; 99.0
    // stands for a client that has updated itself. The sertime and the altered updater show that
    // neither settings nor programs were touched.
    for (const QString& strVersion : {kVersion, u"99.0"_s}) {
        SCOPED_TRACE(strVersion.toStdString());
        ASSERT_TRUE(WriteFile(Copy(u"usercfg.dat"_s), "[jovraver]\nversion=" + strVersion.toUtf8() +
                                                          "\nsertime=1800000000\n"));
        ASSERT_TRUE(WriteFile(Copy(u"Jv_Update"_s), "#!/bin/sh\n# updated by itself\n"));
        QProcess& again = StartLauncher();
        ASSERT_TRUE(DesktopRunsFromCopy(again));
        End(again);
        EXPECT_EQ(ReadFile(Copy(u"Jv_Update"_s)), "#!/bin/sh\n# updated by itself\n");
        EXPECT_EQ(ClientValue(u"sertime"_s), u"1800000000"_s);
    }
}

// --reset moves the copy aside, whole, and starts from a fresh one.
TEST_F(PackageTest, ResetMovesTheCopyAsideAndStartsFresh) {
    QProcess& first = StartLauncher();
    ASSERT_TRUE(DesktopRunsFromCopy(first));
    End(first);
    ASSERT_TRUE(WriteFile(Copy(u"gamecfg.dat"_s), "[GAME]\nCOUNT=0\n"));

    QProcess& reset = StartLauncher({u"--reset"_s});
    ASSERT_TRUE(DesktopRunsFromCopy(reset));
    End(reset);
    // The marker file must be missing here and present in the folder moved aside, which shows a
    // move and not a copy.
    EXPECT_FALSE(QFileInfo::exists(Copy(u"gamecfg.dat"_s)));
    EXPECT_EQ(ClientValue(u"version"_s), kVersion);
    // The pattern needs the dot, so the fresh folder Jovra itself is not counted.
    const QStringList aside = QDir(m_home.path() + u"/.local/share"_s)
                                  .entryList({u"Jovra.*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadFile(m_home.path() + u"/.local/share/"_s + aside.first() + u"/gamecfg.dat"_s),
              "[GAME]\nCOUNT=0\n");
}

} // namespace

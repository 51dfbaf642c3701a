#include "desk/launch/ProgramLaunch.h"

#include "common/platform/WindowsProgram.h"
#include "desk/launch/WineSplash.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/WineFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An upper limit, not a fixed delay: qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 60000;
// Wine's first start in a new prefix.
constexpr int kPrepareWaitMs = 240000;

const QString TEXT_FAILURE = u"程序无法运行，请检查文件是否完整"_s;

// Creates the parent folders first and adds extra to the permissions the new file already has. The
// Wine scripts below need ExeOwner, because a configured Wine without it is passed over.
bool WriteFile(const QString& strPath, const QByteArray& bytes,
               QFileDevice::Permissions extra = {}) {
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.setPermissions(file.permissions() | extra);
}

// Only visible splashes count, since a closed one may still exist as a hidden top-level widget.
QList<CWineSplash*> VisibleSplashes() {
    QList<CWineSplash*> splashes;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pSplash = qobject_cast<CWineSplash*>(pWidget); pSplash && pSplash->isVisible())
            splashes << pSplash;
    }
    return splashes;
}

// What the locale program reports in a Chinese locale: code page 936 and a Chinese interface.
const QStringList CHINESE_LOCALE = {u"acp 936"_s, u"ui 0804"_s, u"text 中文"_s};

// The font lines of a locale report whose faces lack the glyph of 中.
QStringList FontsWithoutChinese(const QStringList& report) {
    QStringList without;
    for (const QString& strLine : report) {
        if (strLine.startsWith(u"font "_s) && !strLine.contains(u" with "_s))
            without << strLine;
    }
    return without;
}

class ProgramLaunchTest : public ::testing::Test {
protected:
    // The marker program copied to strPath.
    static bool PlaceMarker(const QString& strPath) {
        QDir().mkpath(QFileInfo(strPath).path());
        return QFile::copy(WineMarkerProgram(), strPath);
    }

    static bool PlaceLocaleProgram(const QString& strPath) {
        QDir().mkpath(QFileInfo(strPath).path());
        return QFile::copy(WineLocaleProgram(), strPath);
    }

    // An empty strWine leaves the search to PATH. An empty strFailure asks for a quiet start,
    // where a program that cannot be started gives no message.
    bool Launch(const QString& strPath, const QString& strWine = QString(),
                const QString& strFailure = TEXT_FAILURE) {
        return LaunchProgram({m_strAppDir, strWine}, strPath, &m_prompts, nullptr, strFailure);
    }

    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto& prompt : m_prompts.MessagePrompts())
            texts << prompt.strText;
        return texts;
    }

    QTemporaryDir m_dir;
    // Ends with a slash, so tests append relative names directly. It is built from m_dir and must
    // stay declared after it.
    const QString m_strAppDir = m_dir.path() + u'/';
    ScriptedUserPrompts m_prompts;
};

TEST_F(ProgramLaunchTest, WhatCannotBeStartedIsToldWithTheCallersText) {
    ASSERT_TRUE(WriteFile(m_strAppDir + u"tool/run.sh"_s, "#!/bin/sh\n")); // not executable
    QStringList cases = {m_strAppDir + u"tool/missing.sh"_s, m_strAppDir + u"tool"_s,
                         m_strAppDir + u"tool/run.sh"_s, QString(),
                         m_strAppDir + u"tool/missing.exe"_s};
    // Batch files whose names cmd would read as more than one command.
    for (const QString& strName :
         {u"x&second.bat"_s, u"a|b.BAT"_s, u"a>b.bat"_s, u"a^b.cmd"_s, u"100%.bat"_s, u"hi!.bat"_s,
          u"q\"q.bat"_s, u"(x).cmd"_s, u"a,b;c=d.bat"_s, u"x(y)/run.bat"_s}) {
        ASSERT_TRUE(WriteFile(m_strAppDir + u"tool/"_s + strName, "@echo off\r\n"));
        cases << m_strAppDir + u"tool/"_s + strName;
    }
    for (const QString& strPath : cases) {
        ScriptedUserPrompts prompts;
        EXPECT_FALSE(LaunchProgram({m_strAppDir, {}}, strPath, &prompts, nullptr, TEXT_FAILURE))
            << strPath.toStdString();
        const ScriptedUserPrompts::CMessagePrompt expected{
            TEXT_FAILURE, u"Jovra_desk"_s, {PromptButtons::Ok, PromptIcon::None}};
        EXPECT_EQ(prompts.MessagePrompts(), QList{expected}) << strPath.toStdString();
        // Where the caller keeps a failure quiet, nothing shows.
        EXPECT_FALSE(LaunchProgram({m_strAppDir, {}}, strPath, &prompts, nullptr, QString()));
        EXPECT_EQ(prompts.MessagePrompts().size(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(InstallationWinePrefix(m_strAppDir)));
}

TEST_F(ProgramLaunchTest, WithoutWineAWindowsProgramSaysWhatIsMissingAndNothingStarts) {
    const QString strGame = m_strAppDir + u"games/Game.EXE"_s;
    ASSERT_TRUE(PlaceMarker(strGame));
    QTemporaryDir emptyPath;
    // Hides any installed Wine from the PATH search until the test ends.
    const CScopedEnvironment path("PATH", emptyPath.path());
    for (const QString& strWine : {QString(), u"/nonexistent/wine"_s}) {
        EXPECT_FALSE(Launch(strGame, strWine));
        // Quiet callers too: a missing Wine is no failure of the program.
        EXPECT_FALSE(Launch(strGame, strWine, QString()));
    }
    ASSERT_EQ(MessageTexts().size(), 4);
    for (const QString& strText : MessageTexts()) {
        EXPECT_TRUE(strText.startsWith(u"需要安装 Wine 才能运行 Windows 程序"_s))
            << strText.toStdString();
        EXPECT_NE(strText, TEXT_FAILURE);
    }
    // Gives a wrongly started program time to leave its ran.txt; checking at once would prove
    // little.
    QTest::qWait(500);
    EXPECT_FALSE(QFileInfo::exists(m_strAppDir + u"games/ran.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(InstallationWinePrefix(m_strAppDir)));
    EXPECT_TRUE(VisibleSplashes().isEmpty());
}

TEST_F(ProgramLaunchTest, GameInsideAPrefixRunsThereInItsOwnFolder) {
    const QString strPrefix = SharedWinePrefix();
    ASSERT_FALSE(strPrefix.isEmpty());
    const QString strFolder =
        strPrefix + u"/drive_c/Games/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(PlaceMarker(strFolder + u"/Game.EXE"_s));
    EXPECT_TRUE(Launch(strFolder + u"/Game.EXE"_s));
    EXPECT_EQ(WaitForMarkerRuns(strFolder, kWaitMs), QStringList{u"ran in "_s + strPrefix});
    // The player's prefix gets the code page too.
    ASSERT_TRUE(PlaceLocaleProgram(strFolder + u"/Locale.exe"_s));
    EXPECT_TRUE(Launch(strFolder + u"/Locale.exe"_s));
    EXPECT_EQ(WaitForLocaleReport(strFolder, kWaitMs).mid(0, 3), CHINESE_LOCALE);
    EXPECT_TRUE(MessageTexts().isEmpty());
    EXPECT_TRUE(VisibleSplashes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(InstallationWinePrefix(m_strAppDir)));
    // Wine's output goes to the installation's log.
    EXPECT_TRUE(QFileInfo::exists(WineLogFile(m_strAppDir)));
    QDir(strFolder).removeRecursively();
}

TEST_F(ProgramLaunchTest, ToolsRunInTheInstallationsPrefixThroughTheConfiguredWine) {
    const QString strShared = SharedWinePrefix();
    ASSERT_FALSE(strShared.isEmpty());
    // A prefix made before the desktop mapped the font names gets them before its first program.
    // Its own, as the shared one's font names are applied by the tests beside this one.
    const QString strOwn = m_strAppDir + u"own-prefix"_s;
    ASSERT_TRUE(QDir().mkpath(strOwn));
    for (const QString& strDrives : {u"/drive_c"_s, u"/dosdevices"_s})
        ASSERT_TRUE(QFile::link(strShared + strDrives, strOwn + strDrives));
    for (const QString& strFile :
         {u"/.update-timestamp"_s, u"/system.reg"_s, u"/user.reg"_s, u"/userdef.reg"_s})
        ASSERT_TRUE(QFile::copy(strShared + strFile, strOwn + strFile));
    ASSERT_TRUE(QFile::link(strOwn, InstallationWinePrefix(m_strAppDir)));
    // jovra.ini names a Wine of its own: here one that notes its arguments.
    const QString strWine = m_strAppDir + u"bin/my-wine"_s;
    ASSERT_TRUE(
        WriteFile(strWine,
                  "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/args.txt\"\nexec '" +
                      FindWine(QString()).toUtf8() + "' \"$@\"\n",
                  QFileDevice::ExeOwner));
    const QString strTool = m_strAppDir + u"LocalGameTool/5"_s;
    ASSERT_TRUE(PlaceMarker(strTool + u"/bin/tool.exe"_s));
    ASSERT_TRUE(WriteFile(strTool + u"/Run Me.BAT"_s, "@echo off\r\necho batch>> batch.txt\r\n"));

    EXPECT_TRUE(Launch(strTool + u"/bin/tool.exe"_s, strWine));
    EXPECT_EQ(WaitForMarkerRuns(strTool + u"/bin"_s, kWaitMs),
              QStringList{u"ran in "_s + InstallationWinePrefix(m_strAppDir)});
    EXPECT_TRUE(Launch(strTool + u"/Run Me.BAT"_s, strWine));
    const QString strBatch = strTool + u"/batch.txt"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(strBatch).size() > 0; }, kWaitMs));
    QFile batch(strBatch);
    ASSERT_TRUE(batch.open(QIODevice::ReadOnly));
    EXPECT_EQ(batch.readAll().trimmed(), "batch");
    QFile args(m_strAppDir + u"bin/args.txt"_s);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts),
        (QStringList{u"regedit /S Z:"_s +
                         QString(InstallationWinePrefix(m_strAppDir)).replace(u'/', u'\\') +
                         u"\\jovra-fonts.reg.new"_s,
                     strTool + u"/bin/tool.exe"_s,
                     u"cmd /c Z:"_s + QString(strTool).replace(u'/', u'\\') + u"\\Run Me.BAT"_s}));
    EXPECT_TRUE(MessageTexts().isEmpty());
}

TEST_F(ProgramLaunchTest, WineThatCannotPrepareThePrefixIsReportedAndNothingStarts) {
    const QString strWine = m_strAppDir + u"bin/broken-wine"_s;
    ASSERT_TRUE(WriteFile(strWine, "#!/bin/sh\nexit 3\n", QFileDevice::ExeOwner));
    const QString strTool = m_strAppDir + u"LocalGameTool/6/tool.exe"_s;
    ASSERT_TRUE(PlaceMarker(strTool));
    // True although Wine will fail: the program is still waiting for the preparation, whose
    // failure is reported later, while the event loop runs.
    EXPECT_TRUE(Launch(strTool, strWine));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().isEmpty(); }, kWaitMs));
    EXPECT_TRUE(MessageTexts().constFirst().startsWith(u"Wine 环境准备失败"_s));
    EXPECT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(VisibleSplashes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_strAppDir + u"LocalGameTool/6/ran.txt"_s));
}

// The one test that pays for Wine's first start in a new prefix.
TEST_F(ProgramLaunchTest, FirstWindowsProgramWaitsBehindASplashWhileWinePreparesThePrefix) {
    const QString strTool = m_strAppDir + u"LocalGameTool/7"_s;
    ASSERT_TRUE(PlaceMarker(strTool + u"/tool.exe"_s));
    EXPECT_TRUE(Launch(strTool + u"/tool.exe"_s));
    EXPECT_EQ(VisibleSplashes().size(), 1);
    // A second start meanwhile waits for the same preparation.
    EXPECT_TRUE(Launch(strTool + u"/tool.exe"_s));
    EXPECT_EQ(VisibleSplashes().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(strTool + u"/ran.txt"_s));

    ASSERT_TRUE(QTest::qWaitFor([] { return VisibleSplashes().isEmpty(); }, kPrepareWaitMs));
    const QString strRan = u"ran in "_s + InstallationWinePrefix(m_strAppDir);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return WaitForMarkerRuns(strTool, 0) == QStringList{strRan, strRan};
        },
        kWaitMs));
    EXPECT_TRUE(MessageTexts().isEmpty());
    const QString strPrefix = InstallationWinePrefix(m_strAppDir);
    EXPECT_TRUE(QFileInfo::exists(strPrefix + u"/drive_c"_s));

    // Chinese programs get code page 936 and a Chinese interface, and the Windows Chinese font
    // names have Chinese glyphs.
    ASSERT_TRUE(PlaceLocaleProgram(strTool + u"/locale.exe"_s));
    EXPECT_TRUE(Launch(strTool + u"/locale.exe"_s));
    // The first program of the prefix that draws text makes Wine read every font.
    const QStringList report = WaitForLocaleReport(strTool, kPrepareWaitMs);
    QFile log(WineLogFile(m_strAppDir));
    EXPECT_EQ(report.mid(0, 3), CHINESE_LOCALE)
        << (log.open(QIODevice::ReadOnly) ? log.readAll().right(4000).toStdString() : "no log");
    EXPECT_EQ(report.size(), 13);
    EXPECT_EQ(FontsWithoutChinese(report), QStringList());
    // The names are mapped in the prefix itself, whatever the locale: here an English one.
    ASSERT_TRUE(QFile::remove(strTool + u"/locale.txt"_s));
    QProcess english;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"WINEPREFIX"_s, strPrefix);
    environment.insert(u"WINEDEBUG"_s, u"-all"_s);
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    english.setProcessEnvironment(environment);
    english.setWorkingDirectory(strTool);
    english.start(FindWine(QString()), {strTool + u"/locale.exe"_s});
    const QStringList englishReport = WaitForLocaleReport(strTool, kWaitMs);
    EXPECT_EQ(englishReport.value(0), u"acp 1252"_s);
    EXPECT_EQ(englishReport.size(), 13);
    EXPECT_EQ(FontsWithoutChinese(englishReport), QStringList());
    english.waitForFinished(kWaitMs);
}

} // namespace

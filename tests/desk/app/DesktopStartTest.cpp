#include "common/platform/ProcessControl.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "common/platform/SingleInstance.h"
#include "desk/shell/JovraApp.h"
#include "desk/shell/MainControls.h"
#include "desk/shell/UserConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kWaitMs = 20000;

// Program directories whose paths hold a space, each with its own copy of the desktop, and an
// instance name and autostart folder of this test's own.
class DesktopStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tempDir.isValid());
        const auto* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_strInstance = QStringLiteral("Jovra_test_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QString::fromLatin1(pInfo->name()));
        SetEnvironment("JOVRA_INSTANCE", m_strInstance);
        SetEnvironment("XDG_CONFIG_HOME", m_tempDir.filePath(QStringLiteral("config")));
    }

    void TearDown() override {
        for (const auto& pProcess : m_processes) {
            pProcess->kill();
            pProcess->waitForFinished();
        }
        for (const auto& [baName, oldValue] : m_oldEnvironment) {
            if (oldValue)
                qputenv(baName.constData(), *oldValue);
            else
                qunsetenv(baName.constData());
        }
    }

    void SetEnvironment(const char* pszName, const QString& strValue) {
        m_oldEnvironment.emplace_back(QByteArray(pszName),
                                      qEnvironmentVariableIsSet(pszName)
                                          ? std::optional<QByteArray>(qgetenv(pszName))
                                          : std::nullopt);
        qputenv(pszName, strValue.toUtf8());
    }

    // A program directory ending with "/", holding the desktop.
    QString MakeProgramDirectory(const QString& strName) const {
        const QString strDir = m_tempDir.filePath(strName) + u'/';
        EXPECT_TRUE(QDir().mkpath(strDir));
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(JOVRA_DESK_PROGRAM), strDir + QStringLiteral("Jovra_desk")));
        return strDir;
    }

    // The desktop started as a user starts it, without a display.
    QProcess& StartDesktop(const QString& strDir) {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *m_processes.back();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(strDir + QStringLiteral("Jovra_desk"), {});
        EXPECT_TRUE(process.waitForStarted(kWaitMs));
        return process;
    }

    QTemporaryDir m_tempDir;
    QString m_strInstance;
    std::vector<std::unique_ptr<QProcess>> m_processes;

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_oldEnvironment;
};

TEST_F(DesktopStartTest, StartedTwiceInOneProgramDirectoryLeavesOneProcess) {
    const QString strDir = MakeProgramDirectory(QStringLiteral("Jovra desk"));
    QProcess& first = StartDesktop(strDir);
    // The first has claimed the instance once its start-up has written the settings file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(UserConfigPath(strDir)); }, kWaitMs));

    QProcess& second = StartDesktop(strDir);
    ASSERT_TRUE(second.waitForFinished(kWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(FindProcessByName(QStringLiteral("Jovra_desk"), strDir, Qt::CaseSensitive),
              first.processId());
}

// Qt's own texts (standard buttons, the program-path chooser) are Chinese like the desktop's: the
// running desktop has mapped Qt's Chinese translation.
TEST_F(DesktopStartTest, RunsWithQtsOwnTextsInChinese) {
    const QString strDir = MakeProgramDirectory(QStringLiteral("Jovra desk"));
    const QProcess& desktop = StartDesktop(strDir);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(UserConfigPath(strDir)); }, kWaitMs));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(desktop.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("/qtbase_zh_CN.qm"));
}

// The first desktop runs in this process, put away as a user can put it away; a second start of
// the real program brings it back and ends.
TEST_F(DesktopStartTest, SecondStartBringsTheFirstBackAndEnds) {
    struct Case {
        const char* pszName;
        QByteArray baSettings;
        bool bTray;
    };
    const Case cases[] = {
        {"minimised", "[system]\nexit=0\n", false},
        {"in the tray", "[system]\nexit=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetEnvironment("JOVRA_INSTANCE",
                       m_strInstance + QString::fromLatin1(c.pszName).remove(u' '));
        const QString strFirstDir = m_tempDir.filePath(QStringLiteral("first %1/").arg(c.bTray));
        ASSERT_TRUE(QDir().mkpath(strFirstDir));
        QFile settings(UserConfigPath(strFirstDir));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(c.baSettings);
        settings.close();
        const QString strSecondDir = MakeProgramDirectory(QStringLiteral("second %1").arg(c.bTray));

        ScriptedUserPrompts prompts;
        CJovraDlgContext context;
        context.m_strAppDir = strFirstDir;
        context.m_pPrompts = &prompts;
        context.m_fnTrayAvailable = [&c] { return c.bTray; };
        SingleInstance instance;
        CJovraApp app(instance, context);

        bool bPutAway = false;
        bool bBroughtBack = false;
        QProcess* pSecond = nullptr;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
            if (!g_pMainDlg || (!g_pMainDlg->isVisible() && !pSecond))
                return;
            if (!pSecond) {
                g_pMainDlg->OnCommand(c.bTray ? IDC_CLOSE : IDC_MINIMIZE);
                bPutAway = c.bTray ? !g_pMainDlg->isVisible() : g_pMainDlg->isMinimized();
                pSecond = &StartDesktop(strSecondDir);
                return;
            }
            if (pSecond->state() != QProcess::NotRunning)
                return;
            bBroughtBack = g_pMainDlg->isVisible() && !g_pMainDlg->isMinimized();
            if (bBroughtBack)
                g_pMainDlg->OnCommand(CMD_EXIT);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &guard, [] {
            if (g_pMainDlg)
                g_pMainDlg->OnCommand(CMD_EXIT);
        });
        driver.start(20);
        guard.start(kWaitMs);

        EXPECT_EQ(app.InitInstance(), 0);
        EXPECT_TRUE(bPutAway);
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(pSecond->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pSecond->exitCode(), 0);
        EXPECT_TRUE(bBroughtBack);
    }
}

} // namespace

#include "update/DesktopProcess.h"
#include "tests/update/StandIn.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A stand-in started under strName from its folder, waiting to be ended.
class RunningStandIn {
public:
    RunningStandIn(const ProgramDir& folder, const QString& strName) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"JOVRA_STAND_IN_WAIT"_s, u"1"_s);
        m_process.setProcessEnvironment(environment);
        if (InstallStandIn(folder, strName)) {
            m_process.start(folder.FilePath(strName), {});
            m_process.waitForStarted();
        }
    }
    ~RunningStandIn() {
        m_process.kill();
        m_process.waitForFinished();
    }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
};

TEST(DesktopProcessTest, FindsTheDesktopOfItsOwnDirectoryWhateverTheCase) {
    const struct {
        const char* pszName;
        QString strFileName;
        bool bSameDirectory;
        bool bFound;
    } cases[] = {
        {"the desktop", u"Jovra_desk"_s, true, true},
        {"other letter case", u"JOVRA_DESK"_s, true, true},
        {"another installation's", u"Jovra_desk"_s, false, false},
        {"another program", u"Jovra_desk2"_s, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ProgramDir folder;
        ProgramDir other;
        RunningStandIn standIn(c.bSameDirectory ? folder : other, c.strFileName);
        ASSERT_EQ(standIn.Process().state(), QProcess::Running);

        const qint64 nFound = FindDesktopProcess(folder.AppDir());
        EXPECT_EQ(nFound, c.bFound ? standIn.Process().processId() : -1);
        EndDesktopProcess(folder.AppDir());
        EXPECT_EQ(standIn.Process().waitForFinished(c.bFound ? 10000 : 100), c.bFound);
    }
}

TEST(DesktopProcessTest, NoDesktopRunningIsNoneFound) {
    ProgramDir folder;
    ASSERT_TRUE(InstallStandIn(folder, u"Jovra_desk"_s));
    EXPECT_EQ(FindDesktopProcess(folder.AppDir()), -1);
    EndDesktopProcess(folder.AppDir());
}

} // namespace

#include "update/DesktopProcess.h"
#include "tests/support/StandIn.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
        ASSERT_TRUE(standIn.IsReady());

        const qint64 nFound = FindDesktopProcess(folder.AppDir());
        EXPECT_EQ(nFound, c.bFound ? standIn.Process().processId() : -1);
        EndDesktopProcess(folder.AppDir());
        // A found desktop gets 10 s to exit; one that must survive is watched for 100 ms.
        EXPECT_EQ(standIn.Process().waitForFinished(c.bFound ? 10000 : 100), c.bFound);
    }
}

TEST(DesktopProcessTest, NoDesktopRunningIsNoneFound) {
    ProgramDir folder;
    ASSERT_TRUE(InstallStandIn(folder, u"Jovra_desk"_s));
    EXPECT_EQ(FindDesktopProcess(folder.AppDir()), -1);
    // Ending a desktop that is not running must simply return.
    EndDesktopProcess(folder.AppDir());
}

} // namespace

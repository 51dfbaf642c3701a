#pragma once

#include "tests/support/ProgramDir.h"
#include "tests/support/ProgramLaunch.h"

#include <QProcess>

#include <gtest/gtest.h>

inline constexpr int kProgramWaitMs = 30000;
// The desktop tries again every 20 s while its start-up report is unanswered.
inline constexpr int kRetryWaitMs = 60000;

// The real programs in a program directory staged from the build.
class ProgramJourneyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StageProgramDirectory(m_folder)); }

    QString Value(const QString& strFile, const QString& strSection, const QString& strKey) const {
        return m_folder.Value(strFile, strSection, strKey);
    }

    bool Synced(const QString& strPxTime) const {
        return Value(QStringLiteral("usercfg.dat"), QStringLiteral("jovraver"),
                     QStringLiteral("pxtime")) == strPxTime;
    }

    // A second start asks the running desktop to show itself, which its UI thread answers, and
    // ends.
    bool SecondStartEnds() {
        QProcess& second = m_launch.Start(QStringLiteral("Jovra_desk"));
        return second.waitForFinished(kProgramWaitMs) &&
               second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
    }

    ProgramDir m_folder;
    CProgramLaunch m_launch{m_folder};
};

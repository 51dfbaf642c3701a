#include "tests/e2e/ProgramJourney.h"
#include "tests/support/XvfbDisplay.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool MainWindowViewable(const QString& strDisplay) {
    QProcess info;
    info.start(u"xwininfo"_s, {u"-display"_s, strDisplay, u"-name"_s, u"Jovra游戏桌面"_s});
    return info.waitForFinished(kProgramWaitMs) && info.readAll().contains("IsViewable");
}

using DesktopLibrariesTest = ProgramJourneyTest;

// The browser engine lives in the web helper: a desktop without a popup open maps none of it, nor
// the GL driver that the engine's shared context would bring.
TEST_F(DesktopLibrariesTest, AStartedDesktopMapsNoBrowserEngineAndNoGlDriver) {
    ASSERT_TRUE(WriteDeskSettings(m_folder, 1));
    XvfbDisplay xvfb;
    if (xvfb.Display().isEmpty())
        GTEST_SKIP() << "Xvfb did not start";
    m_launch.ShowOn(xvfb.Display());
    QProcess& desk = m_launch.Start(u"Jovra_desk"_s);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return MainWindowViewable(xvfb.Display()); }, kProgramWaitMs));

    QFile maps(u"/proc/%1/maps"_s.arg(desk.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString strMaps = QString::fromUtf8(maps.readAll());
    EXPECT_TRUE(strMaps.contains(u"libQt6Widgets"_s));
    const QRegularExpression forbidden(
        u"libQt6WebEngine\\S*|libLLVM\\S*|\\S*_dri\\.so|libGLX_mesa\\S*"_s);
    EXPECT_FALSE(strMaps.contains(forbidden)) << forbidden.match(strMaps).captured().toStdString();
    desk.kill();
    desk.waitForFinished();
}

} // namespace

// The real desktop under Xvfb, driven as a player drives it: its start's synchronisation lands
// while a tile's menu, or a dialog it led to, is open.
#include "desk/catalog/ProgramPath.h"
#include "desk/catalog/view/TilePaging.h"
#include "tests/e2e/ProgramJourney.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/XvfbDisplay.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The My list: a general tool, then the "启动游戏" entry of game 1001.
const QByteArray MY_LIST = "[TOOL]\nSIZE=2\n1=2005\n2=100111\n"
                           "[TITLE]\n1=工具\n2=启动游戏\n[TYPE]\n1=187\n2=191\n"
                           "[URL]\n1=\n2=\n[EXENAME]\n1=\n2=\n[INSTALLED]\n1=0\n2=0\n"
                           "[GAMEID]\n1=0\n2=1001\n";
const QPoint MY_TAB(57, 52);
const QString MENU = u"Jovra_desk"_s;
const QString FEEDBACK = u"感谢您的反馈"_s;
const QPoint VIEW_ORIGIN(2, 102);

enum class Open { Menu, FeedbackDialog, ProgramDialog };

class RebuildUnderXvfbTest : public ProgramJourneyTest, public ::testing::WithParamInterface<Open> {
protected:
    QString XDo(const QStringList& args) const { return m_xvfb.XDoTool(args); }

    // The names of the desktop's shown windows besides the main one, by window; the menu is
    // named after the program.
    QMap<QString, QString> OtherWindows(qint64 nPid) const {
        QMap<QString, QString> windows;
        const QStringList found =
            XDo({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(nPid), u""_s})
                .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& strWindow : found) {
            // The search also finds windows of no name that are no window of the desktop's.
            if (const QString strName = XDo({u"getwindowname"_s, strWindow});
                strWindow != m_strMain && !strName.isEmpty())
                windows.insert(strWindow, strName);
        }
        return windows;
    }

    // The desktop's shown window besides the main one whose name is (or, with bOther, is not)
    // strName; empty when there is none.
    QString WindowNamed(qint64 nPid, const QString& strName, bool bOther = false) const {
        const QMap<QString, QString> windows = OtherWindows(nPid);
        for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
            if ((it.value() == strName) != bOther)
                return it.key();
        }
        return {};
    }

    void Click(const QPoint& point, int nButton) const {
        XDo({u"mousemove"_s, u"--window"_s, m_strMain, QString::number(point.x()),
             QString::number(point.y()), u"click"_s, QString::number(nButton)});
    }

    XvfbDisplay m_xvfb;
    QString m_strMain;
    QString m_strDialog;
};

TEST_P(RebuildUnderXvfbTest, TheDesktopLivesOnAndWhatTheDialogGaveIsKept) {
    if (m_xvfb.Display().isEmpty())
        GTEST_SKIP() << "Xvfb did not start";
    ServerHarness server;
    ASSERT_TRUE(CopyDemoCatalog(server.Catalog(), false));
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(WriteDeskSettings(m_folder, server.ReportPort()));
    ASSERT_TRUE(m_folder.Write(u"Usedcfg.dat"_s, MY_LIST));
    QTemporaryDir games;
    const QString strProgram = games.filePath(u"start"_s);
    {
        QFile program(strProgram);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }

    m_launch.ShowOn(m_xvfb.Display());
    QProcess& desk = m_launch.Start(u"Jovra_desk"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_strMain = XDo({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Jovra游戏桌面$"_s});
            return !m_strMain.isEmpty();
        },
        kProgramWaitMs));
    // Before the start's synchronisation, after its pauses of 3 s.
    ASSERT_FALSE(Synced(u"1700000400"_s));
    Click(MY_TAB, 1);
    const int nTile = GetParam() == Open::ProgramDialog ? 1 : 0;
    Click(VIEW_ORIGIN + TileCell(nTile) + QPoint(TILE_W / 2, TILE_H / 2), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !WindowNamed(desk.processId(), MENU).isEmpty(); },
                                kProgramWaitMs));
    if (GetParam() != Open::Menu) {
        // "应用反馈" and "设置目录" are both fourth.
        XDo({u"key"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s});
        // The file dialog is the one window that is neither the menu nor the feedback dialog.
        const bool bFeedback = GetParam() == Open::FeedbackDialog;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                m_strDialog =
                    WindowNamed(desk.processId(), bFeedback ? FEEDBACK : MENU, !bFeedback);
                return !m_strDialog.isEmpty();
            },
            kProgramWaitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Synced(u"1700000400"_s); }, kProgramWaitMs));
    // Answered by the UI thread once it has taken the synchronisation's end.
    ASSERT_TRUE(SecondStartEnds());

    if (GetParam() != Open::Menu) {
        XDo({u"windowfocus"_s, u"--sync"_s, m_strDialog});
        if (GetParam() == Open::ProgramDialog)
            XDo({u"type"_s, strProgram});
        XDo({u"key"_s, GetParam() == Open::ProgramDialog ? u"Return"_s : u"Escape"_s});
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return desk.state() != QProcess::Running || OtherWindows(desk.processId()).isEmpty();
        },
        kProgramWaitMs));
    ASSERT_EQ(desk.state(), QProcess::Running);
    EXPECT_TRUE(SecondStartEnds());
    if (GetParam() == Open::ProgramDialog) {
        EXPECT_EQ(ReadProgramPath(m_folder.AppDir(), 1001, QString()), strProgram);
    }
    desk.kill();
    desk.waitForFinished();
}

std::string OpenName(const ::testing::TestParamInfo<Open>& info) {
    switch (info.param) {
    case Open::Menu:
        return "Menu";
    case Open::FeedbackDialog:
        return "FeedbackDialog";
    case Open::ProgramDialog:
        return "ProgramDialog";
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(Open, RebuildUnderXvfbTest,
                         ::testing::Values(Open::Menu, Open::FeedbackDialog, Open::ProgramDialog),
                         OpenName);

} // namespace

#include "desk/catalog/view/CShowBox.h"

#include "desk/catalog/view/TileShape.h"
#include "desk/skin/PngResource.h"
#include "tests/desk/catalog/view/RequestLog.h"
#include "tests/support/ScriptedUserPrompts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

const QColor TILE_BLUE(26, 119, 188);
// Where the 44 x 44 frame lies in a 76 x 68 tile; (76 - 44) / 2 = 16 centres it across.
const QRect FRAME_RECT(16, 8, 44, 44);

class ShowBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_context.m_strAppDir = m_dir.path() + u'/';
        m_context.m_pPrompts = &m_prompts;
        m_view.resize(307, 368);
        m_view.show();
    }

    CShowBox* ToolTile(int nId, int nType, const QString& strIconPath = {},
                       const QString& strInfo = {}) {
        CGameTool tool;
        tool.m_strInfo = strInfo;
        tool.m_nId = nId;
        tool.m_nType = nType;
        // Gives 1234 for a fixed entry such as 123411 and 0 for a plain tool such as 77.
        tool.m_nGameId = nId / 100;
        tool.m_strTitle = QStringLiteral("T%1").arg(nId);
        tool.m_strIconPath = strIconPath;
        CShowBox* pTile = CShowBox::CreateTile(ToolTileRecord(tool), m_context, &m_view);
        LogRequests(pTile, m_requests);
        pTile->setGeometry(1, 5, 76, 68);
        pTile->show();
        return pTile;
    }

    // The tile's frame area as it must look with the given frame and nothing on it.
    static QImage ExpectedFrame(int nFrame) {
        QImage expected(FRAME_RECT.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(TILE_BLUE);
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), LoadPngResource(140), QRect(nFrame * 44, 0, 44, 44));
        return expected;
    }

    // The result has the format of ExpectedFrame(), since images of different formats do not
    // compare equal.
    static QImage FrameArea(CShowBox& tile) {
        return tile.grab()
            .toImage()
            .copy(FRAME_RECT)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    QTemporaryDir m_dir;
    ScriptedUserPrompts m_prompts;
    CTileContext m_context;
    QWidget m_view;
    QStringList m_requests;
};

TEST_F(ShowBoxTest, PaintsTheBackgroundAndTheFrameAndNoIconWhenItsFileIsMissing) {
    CShowBox* pTile = ToolTile(77, 187, m_dir.filePath(QStringLiteral("ToolIcon/missing.png")));
    const QImage shot = pTile->grab().toImage();
    EXPECT_EQ(shot.pixelColor(4, 4), TILE_BLUE);
    EXPECT_EQ(shot.pixelColor(70, 40), TILE_BLUE);
    ASSERT_NE(ExpectedFrame(0), ExpectedFrame(1)) << "the two frames must differ for this test";
    EXPECT_EQ(FrameArea(*pTile), ExpectedFrame(0));
    ASSERT_TRUE(pTile->m_icon.IsHeld());
    EXPECT_TRUE(pTile->m_icon.Image(pTile->m_strIconPath).isNull());
}

// Also an icon file that holds another format than its ".png" says.
TEST_F(ShowBoxTest, DrawsTheIconAtItsOwnSize) {
    for (const char* pszFormat : {"PNG", "BMP"}) {
        SCOPED_TRACE(pszFormat);
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        const QString strIcon = m_dir.filePath(QStringLiteral("77.png"));
        ASSERT_TRUE(icon.save(strIcon, pszFormat));
        const QImage shot = ToolTile(77, 187, strIcon)->grab().toImage();
        // A 32 pixel icon in the 44 pixel frame leaves (44 - 32) / 2 = 6 on each side, so it
        // covers 22 to 53 across and 14 to 45 down.
        EXPECT_EQ(shot.pixelColor(22, 14), QColor(Qt::red));
        EXPECT_EQ(shot.pixelColor(53, 45), QColor(Qt::red));
        EXPECT_NE(shot.pixelColor(54, 46), QColor(Qt::red));
    }
}

TEST_F(ShowBoxTest, HoverDrawsTheSecondFrameAndLeavingRestoresTheFirst) {
    CShowBox* pTile = ToolTile(77, 187);
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 30), pTile->mapToGlobal(QPointF(30, 30)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pTile, &move);
    EXPECT_TRUE(pTile->m_bHover);
    EXPECT_EQ(FrameArea(*pTile), ExpectedFrame(1));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pTile, &leave);
    EXPECT_FALSE(pTile->m_bHover);
    EXPECT_EQ(FrameArea(*pTile), ExpectedFrame(0));
}

TEST_F(ShowBoxTest, OutlineCutsEachCornerByTwoPixels) {
    // The last column of this size is 75 and the last row 67. (0, 0) is cut off while (2, 0) and
    // (0, 2) belong to the outline.
    const QRegion outline = TileOutline(QSize(76, 68));
    for (const QPoint pt : {QPoint(0, 0), QPoint(75, 0), QPoint(0, 67), QPoint(75, 67)})
        EXPECT_FALSE(outline.contains(pt)) << pt.x() << "," << pt.y();
    for (const QPoint pt :
         {QPoint(2, 0), QPoint(0, 2), QPoint(38, 0), QPoint(75, 34), QPoint(38, 67), QPoint(3, 3)})
        EXPECT_TRUE(outline.contains(pt)) << pt.x() << "," << pt.y();
}

TEST_F(ShowBoxTest, DoubleClickSelectsThenRunsOrOpens) {
    CShowBox* pGame = CShowBox::CreateTile(GameTileRecord([] {
                                               CNetGame game;
                                               game.m_nGameId = 1234;
                                               return game;
                                           }()),
                                           m_context, &m_view);
    LogRequests(pGame, m_requests);
    pGame->setGeometry(1, 5, 76, 68);
    pGame->show();
    CShowBox* pTool = ToolTile(77, 187);

    QTest::mouseDClick(pGame, Qt::LeftButton);
    QTest::mouseDClick(pTool, Qt::LeftButton);
    // The log is in order of arrival, so the selection has to come before the request to open or
    // run.
    EXPECT_EQ(m_requests, QStringList({QStringLiteral("select 1234"), QStringLiteral("open 1234"),
                                       QStringLiteral("select 77"), QStringLiteral("run 77")}));
}

TEST_F(ShowBoxTest, MenuCommandsRequestWithTheEntryAndAGameTileRunsNothing) {
    CShowBox* pGame = CShowBox::CreateTile(GameTileRecord(CNetGame()), m_context, &m_view);
    LogRequests(pGame, m_requests);
    // 1234 is a command number here, not a game id; on the tool tile below the same command asks
    // for a run.
    pGame->OnCommand(1234);
    CShowBox* pTool = ToolTile(1234077, 187);
    for (int nCommand : {1234, 1237, 1006, 1255})
        pTool->OnCommand(nCommand);
    // Commands 1237 and 1006 both ask for deletion. The 12340 in the feedback line is the game id
    // that ToolTile() derives, 1234077 / 100.
    EXPECT_EQ(
        m_requests,
        QStringList({QStringLiteral("run 1234077"), QStringLiteral("delete 1234077"),
                     QStringLiteral("delete 1234077"), QStringLiteral("feedback 12340 1234077")}));
}

TEST_F(ShowBoxTest, SettingTheProgramPathIsRequestedWithTheEntry) {
    ToolTile(123411, 191)->OnCommand(1244);
    EXPECT_EQ(m_requests, QStringList({QStringLiteral("path 123411")}));
    // The window that stores it asks: the tile may be rebuilt while the dialog is open.
    EXPECT_TRUE(m_prompts.FilePrompts().isEmpty());
}

TEST_F(ShowBoxTest, IntroPageIsOnTheDownloadHostWithTheEntryId) {
    m_context.m_strDownloadHost = QStringLiteral("http://127.0.0.1:8130");
    QString strCaption;
    QString strUrl;
    m_context.m_fnShowWebPopup = [&](QWidget*, const QString& strC, const QString& strU) {
        strCaption = strC;
        strUrl = strU;
    };
    ToolTile(77, 187)->OnCommand(1238);
    EXPECT_EQ(strCaption, QStringLiteral("T77"));
    EXPECT_EQ(strUrl, QStringLiteral("http://127.0.0.1:8130/jv_intro.php?aid=77"));
}

// The INFO comes from the server: whatever markup it holds is shown as the text it is, and an
// image it names is never loaded.
TEST_F(ShowBoxTest, ToolTipShowsTheInfoAsPlainTextAndWrapsLongTextAt150Pixels) {
    const QString strLong = QString(40, QChar(u'游'));
    const struct {
        QString strInfo;
        bool bWrapped;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("赛车 <b>"), false},
        {QStringLiteral("<img src=/a.png>"), false},
        {strLong, true},
        {strLong + QStringLiteral("<img src=\"/tmp/x.png\">"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strInfo.toStdString());
        CShowBox* pTile = ToolTile(77, 187, {}, c.strInfo);
        const QPoint ptInside(30, 30);
        QHelpEvent help(QEvent::ToolTip, ptInside, pTile->mapToGlobal(ptInside));
        QCoreApplication::sendEvent(pTile, &help);
        const QString strShown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        delete pTile;
        if (c.strInfo.isEmpty()) {
            EXPECT_TRUE(strShown.isEmpty());
            continue;
        }
        // As the tooltip reads it.
        ASSERT_TRUE(Qt::mightBeRichText(strShown));
        QTextDocument document;
        document.setHtml(strShown);
        EXPECT_EQ(document.toPlainText().trimmed(), c.strInfo);
        EXPECT_FALSE(document.toHtml().contains(QStringLiteral("<img")));
        EXPECT_EQ(strShown.startsWith(QStringLiteral("<table width=\"150\">")), c.bWrapped);
    }
}

TEST(TileShapeTest, ProgramFolderIsThePathUpToItsLastSlash) {
    EXPECT_EQ(ProgramFolder(QStringLiteral("/games/g/start")), QStringLiteral("/games/g/"));
    // Text without a slash has no folder part, so the result is empty rather than the text itself.
    EXPECT_EQ(ProgramFolder(QStringLiteral("NULL")), QString());
    EXPECT_EQ(ProgramFolder(QString()), QString());
}

} // namespace

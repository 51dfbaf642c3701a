/*
 * Drives the about window through real widgets and checks what a user would see: version text,
 * text colour, cursor shape, link and close button. Each test first prepares usercfg.dat if it
 * cares about the version, then calls Open(), which builds and shows a dialog and remembers it in
 * a guarded pointer. Labels and the button are found by object name. Tests may delete a dialog
 * themselves or let it close; TearDown removes what is left.
 */
#include "desk/shell/DialogAbout.h"

#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "tests/desk/shell/UrlCatcher.h"
#include "tests/support/SettingsFixture.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <vector>

namespace {

class DialogAboutTest : public CSettingsFixture {
protected:
    void TearDown() override {
        // A guarded pointer turns null once its dialog is destroyed, so a dialog the test already
        // deleted costs nothing here. This runs before the base class tears down the directory the
        // dialogs were given.
        for (const QPointer<CDialogAbout>& pDlg : m_opened)
            delete pDlg.data();
        CSettingsFixture::TearDown();
    }

    // A window of its own, as the desktop opens it; whatever the test leaves open goes with it.
    QPointer<CDialogAbout> Open() {
        CDeskSettings settings;
        // The expectations on the link build on this host: the label shows it with "/desk/" added,
        // the click opens it with "/" added.
        settings.m_strProductHost = QStringLiteral("http://127.0.0.1:8130");
        auto* pDlg = new CDialogAbout(m_strAppDir, settings);
        m_opened.emplace_back(pDlg);
        pDlg->show();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg));
        return pDlg;
    }

    static QLabel* Label(CDialogAbout* pDlg, const char* pszName) {
        return pDlg->findChild<QLabel*>(QString::fromLatin1(pszName));
    }

    std::vector<QPointer<CDialogAbout>> m_opened;
};

TEST_F(DialogAboutTest, ShowsTheInstalledVersionInTheTopLeftCorner) {
    struct Case {
        const char* pszName;
        QByteArray baUserConfig;
        QString strVersion;
    };
    const Case cases[] = {
        {"version set", "[jovraver]\nversion=2.3.1\n", QStringLiteral("2.3.1")},
        {"version missing", "[jovraver]\nold=0\n", QString()},
        {"no usercfg.dat", {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The cases share one directory. Without this the last case would still find the file
        // written by the one before it.
        QFile::remove(UserConfigPath(m_strAppDir));
        if (!c.baUserConfig.isEmpty()) {
            QFile file(UserConfigPath(m_strAppDir));
            // The file object ends with this block, which closes and flushes it before the dialog
            // is opened below.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.baUserConfig);
        }
        QPointer<CDialogAbout> pDlg = Open();
        EXPECT_EQ(pDlg->geometry(), QRect(0, 0, 360, 200));
        ASSERT_NE(Label(pDlg, "version"), nullptr);
        EXPECT_EQ(Label(pDlg, "version")->text(), c.strVersion);
        const QList<QLabel*> labels = pDlg->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [](QLabel* p) { return p->text() == u"当前版本: "; }));
        EXPECT_EQ(Label(pDlg, "link")->text(), u"http://127.0.0.1:8130/desk/");
        delete pDlg;
    }
}

TEST_F(DialogAboutTest, TextsAreBlueOverTheSkin) {
    QFile file(UserConfigPath(m_strAppDir));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[jovraver]\nversion=8.8.8\n");
    // Flushes the text to disk; the file object is still alive when the dialog opens.
    file.close();
    QPointer<CDialogAbout> pDlg = Open();
    const QImage shot = pDlg->grab().toImage();
    const QImage background = LoadPngResource(166);
    for (const char* pszLabel : {"version", "link"}) {
        const QRect rc = Label(pDlg, pszLabel)->geometry();
        int nBlue = 0;
        int nOther = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y) {
            for (int x = rc.left(); x <= rc.right(); ++x) {
                const QColor color = shot.pixelColor(x, y);
                // Only pixels that differ from the bare skin count as text. Of those, blue must
                // lead both red and green by more than 60: (80, 80, 200) is blue, (90, 90, 140) is
                // not, since 140 is below 150.
                if (shot.pixel(x, y) == background.pixel(x, y))
                    continue;
                (color.blue() > color.red() + 60 && color.blue() > color.green() + 60 ? nBlue
                                                                                      : nOther)++;
            }
        }
        EXPECT_GT(nBlue, 0) << pszLabel;
        // A majority is enough, because smoothed glyph edges blend the text colour with the skin.
        EXPECT_GT(nBlue, nOther) << pszLabel;
    }
    delete pDlg;
}

TEST_F(DialogAboutTest, HandOnlyOverTheLinkAndItsClickOpensTheRootPage) {
    QPointer<CDialogAbout> pDlg = Open();
    const QRect rcLink = Label(pDlg, "link")->geometry();
    struct Point {
        QPoint pt;
        bool bHand;
    };
    // Alternating, so that every move must change the cursor.
    const Point points[] = {
        {rcLink.topLeft(), true},     {rcLink.topLeft() - QPoint(1, 0), false},
        {rcLink.bottomRight(), true}, {rcLink.bottomRight() + QPoint(1, 0), false},
        {rcLink.center(), true},      {rcLink.topLeft() - QPoint(0, 1), false},
        {rcLink.bottomLeft(), true},  {rcLink.bottomLeft() + QPoint(0, 1), false},
    };
    // QRect::bottomRight() is the last pixel inside the rectangle, so adding 1 lands just outside.
    // The points thus test the edges on all four sides to the exact pixel.
    for (const Point& point : points) {
        QTest::mouseMove(pDlg, point.pt);
        EXPECT_EQ(pDlg->cursor().shape(), point.bHand ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << point.pt.x() << "," << point.pt.y();
    }

    CUrlCatcher catcher;
    QTest::mouseClick(pDlg, Qt::LeftButton, {}, rcLink.bottomRight() + QPoint(0, 1));
    EXPECT_EQ(pDlg->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(catcher.Opened().isEmpty());
    // The page opened is the root, although the label reads "/desk/".
    QTest::mouseClick(pDlg, Qt::LeftButton, {}, rcLink.topLeft());
    EXPECT_EQ(pDlg->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(catcher.Opened(), QStringList{QStringLiteral("http://127.0.0.1:8130/")});
}

TEST_F(DialogAboutTest, CloseButtonClosesAndFreesOnlyThatDialog) {
    QPointer<CDialogAbout> pFirst = Open();
    QPointer<CDialogAbout> pSecond = Open();
    auto* pClose = pFirst->findChild<PngButton*>(QStringLiteral("close"));
    ASSERT_NE(pClose, nullptr);
    QTest::mouseClick(pClose, Qt::LeftButton, {}, QPoint(3, 3));
    // Closing only schedules the deletion. No event loop runs between here and the check, so the
    // pending deletes are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pFirst.isNull());
    ASSERT_FALSE(pSecond.isNull());
    EXPECT_TRUE(pSecond->isVisible());
    delete pSecond;
}

} // namespace

/*
 * Opens popups straight through the loadable module, without a helper process. The popups are made
 * by the module's code while their owner lives in this program, so the close button's message has
 * to cross that border. Types 188 and 190 have popups of fixed size; type 187 and a missing module
 * file give null.
 */
#include "desk/web/WebPopupModule.h"
#include "desk/skin/DeskMessages.h"
#include "tests/support/DeskRecorder.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString NO_HOST = u"http://127.0.0.1:1"_s;

TEST(WebPopupModuleTest, OpensEachPopupFromTheModuleAndItsCloseButtonTellsTheOwner) {
    CWebPopupModule module(QStringLiteral(WEB_POPUP_MODULE_PATH));
    const struct {
        int nType;
        QSize size;
    } cases[] = {{188, {575, 438}}, {190, {1017, 730}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        CDeskRecorder owner;
        // QPointer turns null once the popup is deleted, which is awaited after the click.
        QPointer<QWidget> pPopup = module.OpenWebPopup(
            c.nType, u"星海征途"_s, u"http://127.0.0.1:1/x"_s, 77, &owner, NO_HOST);
        ASSERT_FALSE(pPopup.isNull());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pPopup));
        EXPECT_EQ(pPopup->size(), c.size);

        // The popup's copy of the messaging code reaches the program's receivers.
        auto* pClose = pPopup->findChild<QWidget*>(u"close"_s);
        ASSERT_NE(pClose, nullptr);
        QTest::mouseClick(pClose, Qt::LeftButton, {}, QPoint(2, 2));
        // The message, with entry id 77, must be there as soon as the click returns; only the
        // popup's deletion may come later.
        EXPECT_EQ(owner.m_messages,
                  QList<CDeskRecorder::CMessage>({{WM_DESK_POPUPCLOSED, 0, 77, {}}}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return pPopup.isNull(); }));
    }
    EXPECT_EQ(module.OpenWebPopup(187, u"t"_s, u"http://127.0.0.1:1/"_s, 5, nullptr, NO_HOST),
              nullptr);

    QPointer<QWidget> pIntro = module.ShowIntroPopup(u"说明"_s, u"http://127.0.0.1:1/i"_s, NO_HOST);
    ASSERT_FALSE(pIntro.isNull());
    EXPECT_EQ(pIntro->size(), QSize(575, 438));
    // Nothing closes this popup, so the test deletes it.
    delete pIntro.data();
}

TEST(WebPopupModuleTest, AMissingModuleOpensNothing) {
    CWebPopupModule module(u"/nonexistent/jovra_web_popups.so"_s);
    CDeskRecorder owner;
    EXPECT_EQ(module.OpenWebPopup(188, u"t"_s, u"http://127.0.0.1:1/"_s, 5, &owner, NO_HOST),
              nullptr);
    EXPECT_EQ(module.ShowIntroPopup(u"t"_s, u"http://127.0.0.1:1/"_s, NO_HOST), nullptr);
}

} // namespace

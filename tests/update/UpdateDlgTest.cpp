/*
 * Drives the update dialog as a user would see it, against a temporary installation and a local
 * HTTP server. Each test follows the same path: install client 1.0.0, call InitDialog, show the
 * window, then wait with WaitUntil, which handles events so that the update can go on and the
 * labels can change. The files on disk are compared afterwards to show that an update that failed
 * or was closed left the old client in place.
 */
#include "update/UpdateDlg.h"
#include "desk/settings/UpdateDescriptor.h"
#include "tests/support/ClientPackage.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/StandIn.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The context holds a plain pointer to prompts, so the tests declare prompts before the dialog and
// it outlives the dialog.
CUpdateContext ContextFor(const ProgramDir& folder, UserPrompts& prompts) {
    CUpdateContext context;
    context.m_strProgramDir = folder.AppDir();
    context.m_pPrompts = &prompts;
    return context;
}

TEST(UpdateDlgTest, StartsEmptyAndStaysOpenOnAFailure) {
    ProgramDir folder;
    ASSERT_TRUE(InstallClientOne(folder));
    ScriptedUserPrompts prompts;
    CUpdateDlg dlg(ContextFor(folder, prompts));
    dlg.InitDialog();
    dlg.show();

    EXPECT_EQ(dlg.windowTitle(), u"Update"_s);
    EXPECT_FALSE(dlg.windowIcon().isNull());
    EXPECT_EQ(dlg.ProgressBar()->minimum(), 0);
    EXPECT_EQ(dlg.ProgressBar()->maximum(), 100);
    EXPECT_EQ(dlg.ProgressBar()->value(), 0);
    EXPECT_EQ(dlg.StatusLabel()->text(), QString());
    EXPECT_FALSE(dlg.CancelButton()->isVisible());
    EXPECT_EQ(dlg.CancelButton()->text(), u"取消(&C)"_s);

    // Without update.ini there is no package to fetch.
    EXPECT_TRUE(WaitUntil(
        [&] { return dlg.StatusLabel()->text() == u"下载失败，请检查网络连接是否正常!"_s; }));
    EXPECT_TRUE(dlg.isVisible());
}

TEST(UpdateDlgTest, TheStatusLineSaysWhenTheNewDesktopCannotBeStarted) {
    const QByteArray package = ClientPackageBytes(false);
    LocalHttpServer server;
    // The handler refers to package without copying it; package is declared before server and so
    // is destroyed after it.
    server.Routes().Get("/nodesk.zip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(package.constData(), size_t(package.size()),
                             "application/octet-stream");
    });
    ASSERT_TRUE(server.Start());

    ProgramDir folder;
    ASSERT_TRUE(InstallClientOne(folder));
    ASSERT_TRUE(WriteUpdateDescriptor(folder.AppDir(),
                                      {u"2.0.0"_s, u"1800000000"_s, server.Url(u"/nodesk.zip"_s)}));
    ScriptedUserPrompts prompts;
    auto pDlg = std::make_unique<CUpdateDlg>(ContextFor(folder, prompts));
    pDlg->InitDialog();
    pDlg->show();
    const QString strText = u"Jovra客户端无法启动，请重新安装!"_s;
    ASSERT_TRUE(WaitUntil([&] { return pDlg->StatusLabel()->text() == strText; }));
    EXPECT_TRUE(pDlg->isVisible());
    // The text must fit the label's width on one line, or the user would see it cut off.
    EXPECT_LE(pDlg->StatusLabel()->fontMetrics().horizontalAdvance(strText),
              pDlg->StatusLabel()->contentsRect().width());
    // Destroys the dialog before the files are checked, so that it cannot change them any more.
    pDlg.reset();

    EXPECT_TRUE(folder.Exists(u"update.ini"_s));
    EXPECT_EQ(folder.Value(u"usercfg.dat"_s, u"jovraver"_s, u"version"_s), u"1.0.0"_s);
    // The swap was undone: the installation is the old one whole.
    EXPECT_EQ(folder.Read(u"readme.txt"_s), "1.0");
    EXPECT_TRUE(prompts.MessagePrompts().isEmpty());
}

TEST(UpdateDlgTest, ClosingTheWindowEndsADownloadAtOnce) {
    const QByteArray package = ClientPackageBytes();
    // Rounded up because the percentage is truncated: of 1001 bytes, 400 would show 39 %, while
    // 401 show 40 %.
    const size_t nFirstPart = (size_t(package.size()) * 40 + 99) / 100;
    LocalHttpServer server;
    // Announces the whole package, sends its first 40 %, then stalls.
    server.Routes().Get("/stall.zip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(size_t(package.size()), "application/octet-stream",
                                      [&](size_t nOffset, size_t, httplib::DataSink& sink) {
                                          // The provider is called again with the offset reached.
                                          // The first call sends the part, the second blocks until
                                          // the server shuts down, then returns false to abort the
                                          // response.
                                          if (nOffset == 0)
                                              return sink.write(package.constData(), nFirstPart);
                                          server.WaitForShutdown();
                                          return false;
                                      });
    });
    ASSERT_TRUE(server.Start());

    ProgramDir folder;
    ASSERT_TRUE(InstallClientOne(folder));
    ASSERT_TRUE(WriteUpdateDescriptor(folder.AppDir(),
                                      {u"2.0.0"_s, u"1800000000"_s, server.Url(u"/stall.zip"_s)}));
    ScriptedUserPrompts prompts;
    auto pDlg = std::make_unique<CUpdateDlg>(ContextFor(folder, prompts));
    pDlg->InitDialog();
    pDlg->show();
    // The stalled server holds the bar at 40, so the window is closed in the middle of the
    // download.
    ASSERT_TRUE(WaitUntil([&] { return pDlg->ProgressBar()->value() == 40; }));
    EXPECT_EQ(pDlg->StatusLabel()->text(), u"发现新的版本: 2.0.0"_s);

    pDlg->close();
    EXPECT_FALSE(pDlg->isVisible());
    pDlg.reset();

    EXPECT_TRUE(folder.Exists(u"update.ini"_s));
    // The partly received package must not stay behind under its final name.
    EXPECT_FALSE(folder.Exists(u"stall.zip"_s));
    EXPECT_EQ(folder.Read(u"readme.txt"_s), "1.0");
    EXPECT_TRUE(StandInStarts(folder, u"Jovra_desk"_s).isEmpty());
}

} // namespace

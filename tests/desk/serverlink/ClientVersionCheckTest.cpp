#include "desk/serverlink/ClientVersionCheck.h"
#include "common/ini/ProfileFunctions.h"
#include "common/net/ReportConnection.h"
#include "common/platform/DeskMessage.h"
#include "common/platform/gui/QtUserPrompts.h"
#include "desk/serverlink/VersionCheckStep.h"
#include "desk/settings/ClientTrial.h"
#include "desk/settings/UserConfig.h"
#include "desk/skin/DeskMessages.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ReportCaptureServer.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"
#include "tests/support/StandIn.h"

#include <QApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The tests compare these two texts exactly with the boxes shown, so a change of wording in the
// desktop has to be made here as well.
const QString TEXT_CURRENT = u"当前已经是最新版本!"_s;
const QString TEXT_ASK = u"发现服务器有新版本，是否升级"_s;
const QString INSTALLED_VERSION = u"1.0.0"_s;
const QString INSTALLED_SERTIME = u"1700000100"_s;
// Larger than INSTALLED_SERTIME (1800000000 against 1700000100), so a catalog with this value
// offers an update, while one holding the installed value makes the client current.
constexpr qint64 NEW_SERTIME = 1800000000;
const QString USERCFG = u"usercfg.dat"_s;
const QString UPDATE_INI = u"update.ini"_s;

// Drops the caption and the buttons, for tests that only care which boxes appeared and in what
// order.
QStringList Texts(const QList<ScriptedUserPrompts::CMessagePrompt>& prompts) {
    QStringList texts;
    for (const auto& prompt : prompts)
        texts << prompt.strText;
    return texts;
}

// A program directory with an installed client, and what a check did to the desktop.
struct CheckScene {
    // With bInstalled false, usercfg.dat gets neither version nor sertime, which is the state of a
    // directory where no client was recorded.
    CheckScene(bool bInstalled = true) {
        if (bInstalled) {
            SetUserValue(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_VERSION, INSTALLED_VERSION);
            SetUserValue(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_SERTIME, INSTALLED_SERTIME);
        }
    }

    void SetUserValue(const QString& strSection, const QString& strKey, const QString& strValue) {
        WriteProfileString(folder.FilePath(USERCFG), strSection, strKey, strValue);
    }

    // The context points back into this scene through the prompts pointer and both lambdas, so the
    // scene must outlive every check that uses it.
    CVersionCheckContext Context() {
        CVersionCheckContext context;
        context.m_strAppDir = folder.AppDir();
        context.m_pPrompts = &prompts;
        // Each attempt is recorded before its result is decided, so failed starts count too. With
        // nFailingStarts 1, the first call compares 1 > 1 and fails, the second compares 2 > 1 and
        // succeeds; with the default 0 the first call succeeds.
        context.m_fnStartUpdater = [this](const QString& strProgram, const QString& strParameter) {
            starts.append({strProgram, strParameter});
            return starts.size() > nFailingStarts;
        };
        // Quitting is only counted, so the test process goes on and can look at the result.
        context.m_fnQuitDesktop = [this] { ++nQuits; };
        return context;
    }

    // Runs the check on the calling thread with a connection of its own, so the scene can be
    // examined as soon as this returns and no connection state passes from one case to the next.
    void Check(VersionCheckMode eMode, quint16 nPort) {
        ReportConnection connection(LocalReportServer(nPort), FixedIdentity());
        CClientVersionCheck(Context(), connection).CheckClientVersion(eMode);
    }

    QString UserValue(const QString& strKey) const {
        return folder.Value(USERCFG, USERCFG_SECTION_JOVRAVER, strKey);
    }

    // One trace is enough for true, so a false result proves that neither update.ini nor the old
    // mark was written. A true result does not prove both; the hand-over test checks them one by
    // one.
    bool HandedOver() const {
        return folder.Exists(UPDATE_INI) || !UserValue(USERCFG_KEY_OLD).isEmpty();
    }

    ProgramDir folder;
    ScriptedUserPrompts prompts;
    QList<QStringList> starts;
    // How many starts fail before one succeeds; set it before the check runs.
    qsizetype nFailingStarts = 0;
    int nQuits = 0;
};

class VersionCheckTest : public ::testing::Test {
protected:
    // jovra-server whose catalog holds client 2.0.0 with nSerTime.
    void StartServer(qint64 nSerTime = NEW_SERTIME) {
        // The package path is relative here. The server turns it into a full address when it
        // answers, which is what PackageUrl() builds for comparison.
        m_server.Catalog().SetClient({{u"version"_s, u"2.0.0"_s},
                                      {u"sertime"_s, nSerTime},
                                      {u"package"_s, u"packages/JovraClient-2.0.0.zip"_s}});
        ASSERT_TRUE(m_server.Start());
    }

    QString PackageUrl() {
        return m_server.Server().PublicBase() + u"/files/packages/JovraClient-2.0.0.zip"_s;
    }

    // Read from the server's log, which covers the whole test. A test that loops over cases must
    // compare with the count taken before the case, or expect the total.
    QList<QJsonObject> VersionRequests() const { return RequestLines(m_server, u"version"_s); }

    ServerHarness m_server;
};

TEST_F(VersionCheckTest, OnlyTheManualCheckSaysTheClientIsCurrent) {
    const struct {
        const char* pszName;
        VersionCheckMode eMode;
        bool bReachable;
        QStringList expectedTexts;
    } cases[] = {
        {"manual, current", VersionCheckMode::Manual, true, {TEXT_CURRENT}},
        {"automatic, current", VersionCheckMode::Automatic, true, {}},
        {"manual, unreachable", VersionCheckMode::Manual, false, {}},
        {"automatic, unreachable", VersionCheckMode::Automatic, false, {}},
    };
    // The catalog gets the installed sertime, so there is nothing newer to offer and the reachable
    // cases end as current.
    StartServer(INSTALLED_SERTIME.toLongLong());
    // Stays alive for the whole loop, because its port number is used by the unreachable cases.
    const RefusingPort refusing;
    const auto nRefusingPort = quint16(QUrl(refusing.Url(u"/"_s)).port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CheckScene scene;
        scene.Check(c.eMode, c.bReachable ? m_server.ReportPort() : nRefusingPort);
        // A failed connection stays silent even for the manual check: its list is empty, not the
        // text that says the client is current.
        EXPECT_EQ(Texts(scene.prompts.MessagePrompts()), c.expectedTexts);
        EXPECT_FALSE(scene.HandedOver());
        EXPECT_TRUE(scene.starts.isEmpty());
        EXPECT_EQ(scene.nQuits, 0);
    }
    // Two of the four cases reach the server, and each of them asks once.
    EXPECT_EQ(VersionRequests().size(), 2);
}

// Only the exact value 1 skips the question. A missing key, 0 or a word such as yes all lead to
// the OK and Cancel box, and then the answer decides.
TEST_F(VersionCheckTest, AsksFirstUnlessAutoupdateIsOne) {
    const struct {
        const char* pszName;
        std::optional<QString> autoupdate;
        std::optional<PromptAnswer> answer;
        bool bAsked;
        bool bHandedOver;
    } cases[] = {
        {"missing, cancelled", std::nullopt, PromptAnswer::Cancel, true, false},
        {"missing, accepted", std::nullopt, PromptAnswer::Ok, true, true},
        {"0, cancelled", u"0"_s, PromptAnswer::Cancel, true, false},
        {"a word, cancelled", u"yes"_s, PromptAnswer::Cancel, true, false},
        {"1", u"1"_s, std::nullopt, false, true},
    };
    StartServer();
    // Both modes run the same table, since autoupdate has the same effect on an automatic and on a
    // manual check.
    for (const VersionCheckMode eMode : {VersionCheckMode::Automatic, VersionCheckMode::Manual}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pszName);
            CheckScene scene;
            // A missing setting is left out of the file instead of being written empty, so the
            // default is what gets tested.
            if (c.autoupdate)
                scene.SetUserValue(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE, *c.autoupdate);
            if (c.answer)
                scene.prompts.QueueAnswer(*c.answer);
            scene.Check(eMode, m_server.ReportPort());

            // Compares the whole prompt, so a changed caption or button set fails here although
            // Texts() would not show it.
            const QList<ScriptedUserPrompts::CMessagePrompt> expected =
                c.bAsked ? QList<ScriptedUserPrompts::CMessagePrompt>{{TEXT_ASK,
                                                                       u"Jovra_desk"_s,
                                                                       {PromptButtons::OkCancel}}}
                         : QList<ScriptedUserPrompts::CMessagePrompt>{};
            EXPECT_EQ(scene.prompts.MessagePrompts(), expected);
            EXPECT_EQ(scene.HandedOver(), c.bHandedOver);
            // A hand-over takes exactly one start and one quit; a cancelled question leaves both
            // at zero.
            EXPECT_EQ(scene.starts.size(), c.bHandedOver ? 1 : 0);
            EXPECT_EQ(scene.nQuits, c.bHandedOver ? 1 : 0);
        }
    }
}

// The failed sertime blocks an automatic check only when it equals the one offered: 1800000000
// matches the catalog and is passed over, 1750000000 does not and the update goes ahead. A manual
// check ignores the mark.
TEST_F(VersionCheckTest, AClientRolledBackIsOfferedAgainOnlyOnRequest) {
    const struct {
        const char* pszName;
        QString strFailed;
        VersionCheckMode eMode;
        bool bHandedOver;
    } cases[] = {
        {"automatic, this client failed", u"1800000000"_s, VersionCheckMode::Automatic, false},
        {"manual, this client failed", u"1800000000"_s, VersionCheckMode::Manual, true},
        {"automatic, an older client failed", u"1750000000"_s, VersionCheckMode::Automatic, true},
    };
    StartServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CheckScene scene;
        // Without the question in the way, the outcome depends on the failed sertime and the mode
        // alone.
        scene.SetUserValue(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE, u"1"_s);
        scene.SetUserValue(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_FAILEDSERTIME, c.strFailed);
        scene.Check(c.eMode, m_server.ReportPort());
        EXPECT_EQ(scene.HandedOver(), c.bHandedOver);
        EXPECT_EQ(scene.starts.size(), c.bHandedOver ? 1 : 0);
        EXPECT_TRUE(scene.prompts.MessagePrompts().isEmpty());
    }
}

TEST_F(VersionCheckTest, HandOverRecordsBothVersionsAndStartsTheUpdaterWithTheDirectory) {
    StartServer();
    CheckScene scene;
    scene.SetUserValue(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE, u"1"_s);
    scene.Check(VersionCheckMode::Automatic, m_server.ReportPort());

    // The request must carry what is installed, since the server decides from it whether there is
    // something newer.
    const QList<QJsonObject> requests = VersionRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value(u"sertime"_s).toString(), INSTALLED_SERTIME);
    EXPECT_EQ(requests[0].value(u"version"_s).toString(), INSTALLED_VERSION);

    // Compared byte for byte, so the order of the keys, the bare line feeds and the absence of
    // blanks around the equals signs are all fixed by this test.
    const QByteArray expectedIni =
        "[jovraver]\nversion=2.0.0\nsertime=1800000000\nclientadd=" + PackageUrl().toUtf8() + "\n";
    EXPECT_EQ(scene.folder.Read(UPDATE_INI), expectedIni);
    // The old values are copies of the installed ones, kept beside them in usercfg.dat.
    EXPECT_EQ(scene.UserValue(USERCFG_KEY_OLDVERSION), INSTALLED_VERSION);
    EXPECT_EQ(scene.UserValue(USERCFG_KEY_OLDSERTIME), INSTALLED_SERTIME);
    EXPECT_EQ(scene.UserValue(USERCFG_KEY_OLD), u"1"_s);
    // The installed version stays until the updater has replaced the client.
    EXPECT_EQ(scene.UserValue(USERCFG_KEY_VERSION), INSTALLED_VERSION);

    // A precondition of the test: only a directory with a blank in its name can show that the path
    // is handed over in one piece.
    ASSERT_TRUE(scene.folder.AppDir().contains(u' '));
    // The program name is appended directly, so AppDir() has to end with a separator.
    const QList<QStringList> expectedStarts = {
        {scene.folder.AppDir() + u"Jv_Update"_s, scene.folder.AppDir()}};
    EXPECT_EQ(scene.starts, expectedStarts);
    EXPECT_EQ(scene.nQuits, 1);
}

// Each further try repeats the whole check, including the request to the server, so requests and
// starts rise together. After three failed starts the check gives up and the desktop keeps
// running.
TEST_F(VersionCheckTest, AnUpdaterThatCannotStartIsTriedTwiceMore) {
    const struct {
        const char* pszName;
        // 1000 is simply more than the number of tries, so no start succeeds.
        qsizetype nFailingStarts;
        int nExpectedStarts;
        int nExpectedQuits;
    } cases[] = {
        {"never starts", 1000, 3, 0},
        {"starts at the second try", 1, 2, 1},
    };
    StartServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The first case leaves three requests in the shared log, so the second has to be counted
        // from there.
        const qsizetype nRequestsBefore = VersionRequests().size();
        CheckScene scene;
        scene.nFailingStarts = c.nFailingStarts;
        scene.SetUserValue(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE, u"1"_s);
        scene.Check(VersionCheckMode::Manual, m_server.ReportPort());
        EXPECT_EQ(scene.starts.size(), c.nExpectedStarts);
        EXPECT_EQ(VersionRequests().size() - nRequestsBefore, c.nExpectedStarts);
        EXPECT_EQ(scene.nQuits, c.nExpectedQuits);
        EXPECT_TRUE(scene.prompts.MessagePrompts().isEmpty());
    }
}

// Uses StartUpdaterProgram instead of the recording lambda, so scene.starts stays empty and the
// number of tries has to be read from the requests: one when the updater is there, three when each
// start fails.
TEST_F(VersionCheckTest, TheRealUpdaterGetsTheDirectoryAsItsOneParameter) {
    StartServer();
    for (const bool bUpdaterInstalled : {true, false}) {
        SCOPED_TRACE(bUpdaterInstalled ? "installed" : "missing");
        const qsizetype nRequestsBefore = VersionRequests().size();
        CheckScene scene;
        scene.SetUserValue(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE, u"1"_s);
        if (bUpdaterInstalled) {
            ASSERT_TRUE(InstallStandIn(scene.folder, u"Jv_Update"_s));
        }
        ReportConnection connection(LocalReportServer(m_server.ReportPort()), FixedIdentity());
        // Check() would build its own context, so the steps are written out here to replace the
        // starter.
        CVersionCheckContext context = scene.Context();
        context.m_fnStartUpdater = StartUpdaterProgram;
        CClientVersionCheck(context, connection).CheckClientVersion(VersionCheckMode::Automatic);

        EXPECT_EQ(scene.nQuits, bUpdaterInstalled ? 1 : 0);
        EXPECT_EQ(VersionRequests().size() - nRequestsBefore, bUpdaterInstalled ? 1 : 3);
        if (bUpdaterInstalled) {
            // The updater runs as a process of its own and may record its start after the check
            // has returned, hence the wait.
            EXPECT_TRUE(
                WaitUntil([&] { return !StandInStarts(scene.folder, u"Jv_Update"_s).isEmpty(); }));
            // One start with one argument. A path split at its blank would give a longer inner
            // list.
            const QList<QStringList> expected = {{scene.folder.AppDir()}};
            EXPECT_EQ(StandInStarts(scene.folder, u"Jv_Update"_s), expected);
        }
    }
}

// Ends the reply with a zero byte. It is built from a count and a character because a "\0" literal
// would be taken as an empty string and add nothing.
QByteArray Reply(const QByteArray& baFields) {
    return baFields + QByteArray(1, '\0');
}

TEST(VersionReplyTest, OnlyAFieldThreeOfExactlyOneWithSevenFieldsHandsOver) {
    // Fields are counted from zero, so field three follows ^1, 0 and 0. If it is absent or not
    // exactly 1, the client counts as current; if it is 1 but fields are missing, the check ends
    // silently. The literals break after \x11 because a hex escape swallows following hex digits:
    // \x110 would be one character, not a separator and a 0.
    const struct {
        const char* pszName;
        QByteArray reply;
        QStringList expectedTexts;
        bool bHandedOver;
    } cases[] = {
        {"1 and a blank",
         "^1\x11"
         "0\x11"
         "0\x11"
         "1 \x11"
         "1800000000\x11"
         "2.0.0\x11"
         "http://h/p.zip",
         {TEXT_CURRENT},
         false},
        {"01",
         "^1\x11"
         "0\x11"
         "0\x11"
         "01\x11"
         "1800000000\x11"
         "2.0.0\x11"
         "http://h/p.zip",
         {TEXT_CURRENT},
         false},
        {"three fields",
         "^1\x11"
         "0\x11"
         "0",
         {TEXT_CURRENT},
         false},
        {"1 alone",
         "^1\x11"
         "0\x11"
         "0\x11"
         "1",
         {},
         false},
        {"1 without the address",
         "^1\x11"
         "0\x11"
         "0\x11"
         "1\x11"
         "1800000000\x11"
         "2.0.0",
         {},
         false},
        {"seven fields",
         "^1\x11"
         "0\x11"
         "0\x11"
         "1\x11"
         "1800000000\x11"
         "2.0.0\x11"
         "http://h/p.zip",
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ReportCaptureServer server({{Reply(c.reply)}});
        CheckScene scene;
        // With autoupdate on, no question can appear, so a recorded box can only come from how the
        // reply was read.
        scene.SetUserValue(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE, u"1"_s);
        scene.Check(VersionCheckMode::Manual, server.Port());
        EXPECT_EQ(Texts(scene.prompts.MessagePrompts()), c.expectedTexts);
        EXPECT_EQ(scene.HandedOver(), c.bHandedOver);
        EXPECT_EQ(scene.nQuits, c.bHandedOver ? 1 : 0);
        // The reply gives sertime before version, so these values also show that fields four and
        // five were not swapped.
        if (c.bHandedOver) {
            EXPECT_EQ(scene.folder.Value(UPDATE_INI, u"jovraver"_s, u"version"_s), u"2.0.0"_s);
            EXPECT_EQ(scene.folder.Value(UPDATE_INI, u"jovraver"_s, u"sertime"_s), u"1800000000"_s);
            EXPECT_EQ(scene.folder.Value(UPDATE_INI, u"jovraver"_s, u"clientadd"_s),
                      u"http://h/p.zip"_s);
        }
    }
}

TEST(VersionReplyTest, SendsTheInstalledSertimeAndVersionOrEmptyFields) {
    for (const bool bInstalled : {true, false}) {
        SCOPED_TRACE(bInstalled ? "installed" : "missing");
        // Field three is 0, so the check ends without an update and the scene needs no further
        // settings.
        ReportCaptureServer server({{Reply("^1\x11"
                                           "0\x11"
                                           "0\x11"
                                           "0")}});
        CheckScene scene(bInstalled);
        scene.Check(VersionCheckMode::Automatic, server.Port());
        const QList<QByteArray> requests = server.WaitForRequests(1);
        ASSERT_EQ(requests.size(), 1);
        // The request is decoded as GBK before its fields are compared.
        const RequestParse parse = ParseRequest(requests[0], u"GBK"_s);
        ASSERT_TRUE(parse.request) << parse.strError.toStdString();
        EXPECT_EQ(parse.request->eType, ReportType::Version);
        // The first two fields come from FixedIdentity(), then sertime goes before version. A
        // missing value must still be sent as an empty field to keep the count at four; a null
        // QString compares equal to an empty one.
        const QStringList expected = {u"0-1a-2b-c-4d-5e"_s, u"10.20.30.40"_s,
                                      bInstalled ? INSTALLED_SERTIME : QString(),
                                      bInstalled ? INSTALLED_VERSION : QString()};
        EXPECT_EQ(parse.request->fields, expected);
    }
}

// The scripted server has no reply, so the check stays blocked in its receive until the connection
// is shut down from this thread.
TEST(VersionReplyTest, ShuttingTheConnectionDownEndsAWaitingCheck) {
    ReportCaptureServer server({{}, true});
    CheckScene scene;
    ReportConnection connection(LocalReportServer(server.Port()), FixedIdentity());
    std::thread worker([&] {
        CClientVersionCheck(scene.Context(), connection)
            .CheckClientVersion(VersionCheckMode::Manual);
    });
    // Waits until the request has arrived; otherwise the shutdown could come before the check has
    // begun to wait for an answer.
    server.WaitForRequests(1);
    connection.Shutdown();
    // Returns only once the check has ended, and makes it safe to read the scene from this thread.
    worker.join();
    // A check ended by the shutdown must not connect again.
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_TRUE(scene.prompts.MessagePrompts().isEmpty());
    EXPECT_FALSE(scene.HandedOver());
}

// The manual check runs on a worker while the UI thread goes on; its boxes are real windows there.
TEST_F(VersionCheckTest, ManualCheckOffTheUiThreadShowsItsBoxesOnTheUiThread) {
    const struct {
        const char* pszName;
        qint64 nServerSerTime;
        QString strExpectedText;
    } cases[] = {
        {"current", INSTALLED_SERTIME.toLongLong(), TEXT_CURRENT},
        {"newer, the question cancelled", NEW_SERTIME, TEXT_ASK},
    };
    StartServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Replaces the client entry while the server is running; the next request is answered from
        // it.
        m_server.Catalog().SetClient({{u"version"_s, u"2.0.0"_s},
                                      {u"sertime"_s, c.nServerSerTime},
                                      {u"package"_s, u"packages/JovraClient-2.0.0.zip"_s}});
        CheckScene scene;
        // The prompts and their parent window are created on this thread, which is the UI thread,
        // while the check that uses them runs on the worker.
        QtUserPrompts prompts;
        QWidget window;
        CVersionCheckContext context = scene.Context();
        context.m_pPrompts = &prompts;
        context.m_pWindow = &window;
        ReportConnection connection(LocalReportServer(m_server.ReportPort()), FixedIdentity());
        // Written by the worker and polled by the UI thread, so it has to be atomic.
        std::atomic<bool> bDone{false};
        std::thread worker([&] {
            CClientVersionCheck(context, connection).CheckClientVersion(VersionCheckMode::Manual);
            bDone = true;
        });

        QStringList seen;
        QTimer clicker;
        // A modal box runs its own event loop on the UI thread, and this timer keeps firing inside
        // it. That is how the box gets answered while the worker waits for the result.
        clicker.callOnTimeout(&window, [&] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!pBox)
                return;
            seen << pBox->text();
            // Cancel is preferred, so the question is declined and nothing is handed over; the box
            // that only informs has no Cancel and is closed with OK.
            QAbstractButton* pButton = pBox->button(QMessageBox::Cancel);
            (pButton ? pButton : pBox->button(QMessageBox::Ok))->click();
        });
        clicker.start(20);
        // The UI thread must go on handling events during this wait, since the boxes and the
        // clicker depend on them.
        const bool bFinished = WaitUntil([&] { return bDone.load(); });
        clicker.stop();
        // Releases a worker that is still waiting for the server, as the join below would
        // otherwise not return.
        if (!bFinished)
            connection.Shutdown();
        worker.join();

        EXPECT_TRUE(bFinished);
        // One entry per click, so this also proves that no second box followed.
        EXPECT_EQ(seen, QStringList{c.strExpectedText});
        EXPECT_FALSE(scene.HandedOver());
    }
}

// What the main window sees of the checks the desktop runs.
class DeskWindow : public QObject, public CDeskMessageReceiver {
public:
    // Keeps the message numbers in order of arrival and drops both parameters.
    qintptr OnDeskMessage(int nMessage, qintptr, qintptr) override {
        m_messages << nMessage;
        return 0;
    }
    QList<int> m_messages;

protected:
    // Desk messages are taken first; an event that is not one goes on to QObject.
    bool event(QEvent* pEvent) override {
        return DispatchDeskMessage(pEvent, this) || QObject::event(pEvent);
    }
};

TEST_F(VersionCheckTest, TheAutomaticStepHandsOverAndEndsTheDesktop) {
    StartServer();
    CheckScene scene;
    scene.SetUserValue(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE, u"1"_s);
    ASSERT_TRUE(InstallStandIn(scene.folder, u"Jv_Update"_s));
    QObject window;
    CServerLinkSteps steps;
    steps.m_fnCheckClientVersion =
        VersionCheckStep(scene.folder.AppDir(), LocalReportServer(m_server.ReportPort()),
                         scene.prompts, VersionCheckMode::Automatic);
    CServerLinkRunner runner(steps, {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    bool bQuitRequested = false;
    // Connected before Start() so that the signal cannot be missed. With window as context the
    // lambda runs on this thread, so a plain bool is enough.
    QObject::connect(&runner.Task(), &CServerLinkTask::QuitRequested, &window,
                     [&] { bQuitRequested = true; });
    ASSERT_TRUE(runner.Start());

    EXPECT_TRUE(WaitUntil([&] { return bQuitRequested; }));
    // The quit request may come before the updater process has recorded its start.
    EXPECT_TRUE(WaitUntil([&] { return !StandInStarts(scene.folder, u"Jv_Update"_s).isEmpty(); }));
    EXPECT_EQ(StandInStarts(scene.folder, u"Jv_Update"_s),
              QList<QStringList>{{scene.folder.AppDir()}});
}

TEST_F(VersionCheckTest, TheMenuCommandChecksOffTheUiThread) {
    StartServer(INSTALLED_SERTIME.toLongLong());
    CheckScene scene;
    DeskWindow window;
    std::function<void(QObject&)> fnCommand = ManualVersionCheck(
        scene.folder.AppDir(), LocalReportServer(m_server.ReportPort()), scene.prompts);
    fnCommand(window);

    // The command leaves the check to another thread, so the box may appear after fnCommand has
    // returned.
    EXPECT_TRUE(WaitUntil([&] { return !scene.prompts.MessagePrompts().isEmpty(); }));
    EXPECT_EQ(Texts(scene.prompts.MessagePrompts()), QStringList{TEXT_CURRENT});
    // A check that finds the client current posts nothing to the window it was given.
    EXPECT_TRUE(window.m_messages.isEmpty());
}

} // namespace

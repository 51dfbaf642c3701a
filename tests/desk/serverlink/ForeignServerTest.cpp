/*
 * Runs the client's three exchanges, start-up report, version check and catalog sync, against
 * servers that finish their replies in different ways. Each test is repeated for every Peer and
 * passes its exchange to Run(), which sets up the scripted server and the connection and measures
 * the time. An exchange must take in the whole reply and must not sit out the receive time-out,
 * even when the server sends no zero byte and keeps the connection open.
 */
#include "common/ini/ProfileFunctions.h"
#include "common/net/ReportConnection.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/LastTime.h"
#include "desk/serverlink/CatalogSync.h"
#include "desk/serverlink/ClientVersionCheck.h"
#include "desk/serverlink/StartupReport.h"
#include "desk/serverlink/SyncHold.h"
#include "desk/settings/UpdateDescriptor.h"
#include "desk/settings/UserConfig.h"
#include "tests/desk/serverlink/SyncReplies.h"
#include "tests/support/CatalogFixtures.h"
#include "tests/support/ReportCaptureServer.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ScriptedUserPrompts.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Well above what an exchange with any of the peers below may take.
constexpr int RECEIVE_TIMEOUT_SECONDS = 30;
// A third of the time-out: an exchange that waited for all 30 seconds fails clearly, while a slow
// machine still passes.
constexpr qint64 WELL_BEFORE_THE_TIMEOUT_MS = 10000;
// Only written and compared; no test here downloads from it.
const QString PACKAGE_URL = u"http://127.0.0.1:9/packages/JovraClient-2.0.0.zip"_s;

// The ways a server that keeps to the protocol may end its reply.
struct Peer {
    const char* pszName;
    bool bZeroByte;
    bool bHoldOpen;
};
// All four combinations of the two flags. In the last one neither a zero byte nor a close marks
// the end, so the client has to recognise a complete reply from its content.
const Peer PEERS[] = {
    {"ZeroByteThenClose", true, false},
    {"CloseWithoutZeroByte", false, false},
    {"ZeroByteThenHeldOpen", true, true},
    {"NoZeroByteHeldOpen", false, true},
};

// GoogleTest finds this by its name and signature and prints the peer's name in failure messages
// instead of its raw bytes.
void PrintTo(const Peer& peer, std::ostream* pOut) {
    *pOut << peer.pszName;
}

// A server that answers every request with strReply the way peer does.
ReportCaptureServer::Script Answer(const Peer& peer, const QString& strReply) {
    QByteArray reply = strReply.toUtf8();
    // The byte is appended separately, because strReply holds only the text of the reply.
    if (peer.bZeroByte)
        reply.append('\0');
    return {{reply}, false, peer.bHoldOpen};
}

class ForeignServerTest : public ::testing::TestWithParam<Peer> {
protected:
    // Runs fnExchange against a server that answers strReply, and checks it ended well before the
    // receive time-out.
    template <typename Exchange> void Run(const QString& strReply, Exchange fnExchange) {
        ReportCaptureServer server(Answer(GetParam(), strReply));
        ReportConnection connection(LocalReportServer(server.Port(), RECEIVE_TIMEOUT_SECONDS),
                                    FixedIdentity());
        QElapsedTimer timer;
        timer.start();
        fnExchange(connection);
        EXPECT_LT(timer.elapsed(), WELL_BEFORE_THE_TIMEOUT_MS);
        // The reply must be accepted at the first attempt; a repeated request would raise the
        // count.
        EXPECT_EQ(server.WaitForRequests(1).size(), 1);
    }

    ProgramDir m_dir{ProgramDir::CatalogFolders};
};

TEST_P(ForeignServerTest, StartupReportIsAcknowledged) {
    Run(u"OK"_s, [this](ReportConnection& connection) {
        EXPECT_TRUE(SendStartupReport(m_dir.AppDir(), connection,
                                      QDateTime(QDate(2009, 3, 7), QTime(8, 5, 9))));
    });
}

TEST_P(ForeignServerTest, VersionCheckTakesTheWholeAnnouncement) {
    const QString strUserCfg = UserConfigPath(m_dir.AppDir());
    WriteProfileString(strUserCfg, USERCFG_SECTION_JOVRAVER, USERCFG_KEY_VERSION, u"1.0.0"_s);
    // Far below the announced 1800000000, so the update is wanted, and autoupdate 1 below lets it
    // go ahead without a question.
    WriteProfileString(strUserCfg, USERCFG_SECTION_JOVRAVER, USERCFG_KEY_SERTIME, u"100"_s);
    WriteProfileString(strUserCfg, USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE, u"1"_s);
    ScriptedUserPrompts prompts;
    int nStarts = 0;
    CVersionCheckContext context;
    context.m_strAppDir = m_dir.AppDir();
    context.m_pPrompts = &prompts;
    // The first call returns 1, which counts as a successful start, so the check does not try
    // again.
    context.m_fnStartUpdater = [&nStarts](const QString&, const QString&) { return ++nStarts; };
    context.m_fnQuitDesktop = [] {};

    // The address is the last field, so a reply cut short would show up as a damaged or missing
    // clientadd.
    Run(u"^1\x11"
        "0\x11"
        "0\x11"
        "1\x11"
        "1800000000\x11"
        "2.0.0\x11"_s +
            PACKAGE_URL,
        [&context](ReportConnection& connection) {
            CClientVersionCheck(context, connection)
                .CheckClientVersion(VersionCheckMode::Automatic);
        });
    EXPECT_EQ(nStarts, 1);
    EXPECT_EQ(
        m_dir.Value(UPDATE_DESCRIPTOR_FILE_NAME, UPDATE_SECTION_JOVRAVER, UPDATE_KEY_CLIENTADD),
        PACKAGE_URL);
}

// The newest time is shared by the last two records: a reply taken as cut would drop both.
TEST_P(ForeignServerTest, CatalogReplyIsAppliedWhole) {
    CCatalog catalog(m_dir.AppDir());
    CSyncHold hold([](bool) {});
    // Icons are not part of this test, so the fetcher does nothing.
    const IconFetcher fnNoIcons = [](const QString&, const QString&) {};
    Run(CatalogReplyText({ToolRecord(u"188"_s, 0, u"3001"_s, QString(), 500),
                          ToolRecord(u"188"_s, 0, u"3002"_s, QString(), 600),
                          ToolRecord(u"188"_s, 0, u"3003"_s, QString(), 600)}),
        [&](ReportConnection& connection) {
            EXPECT_EQ(SyncCatalogReply(connection, catalog, fnNoIcons, hold), 3);
        });
    QList<int> ids;
    for (const CGameTool& tool : catalog.Tools())
        ids << tool.m_nId;
    EXPECT_EQ(ids, (QList<int>{3001, 3002, 3003}));
    // The stored time is the highest among the applied records, 600 out of 500, 600 and 600.
    EXPECT_EQ(ReadLastTime(m_dir.AppDir()), 600u);
}

INSTANTIATE_TEST_SUITE_P(Peers, ForeignServerTest, ::testing::ValuesIn(PEERS),
                         [](const ::testing::TestParamInfo<Peer>& info) {
                             // Becomes part of the test name, so a peer's name must be unique and
                             // may hold only letters, digits and underscores.
                             return std::string(info.param.pszName);
                         });

} // namespace

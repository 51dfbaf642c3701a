/*
 * Runs a ReportConnection against a local ReportCaptureServer that records the requests it gets
 * and plays back prepared replies. The tests follow an exchange from the exact bytes sent, through
 * the end of the reply, to the ways it can fail: a refused connection, a silent server and a
 * shutdown from another thread. A fixed identity supplies the MAC text and host address, which
 * keeps the expected bytes constant. Each case starts its own server before the connection,
 * because the connection needs the server's port.
 */
#include "common/net/ReportConnection.h"
#include "tests/support/ReportCaptureServer.h"
#include "tests/support/ReportFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace Qt::StringLiterals;

namespace {

QByteArray Zeros() {
    return QByteArray(2, '\0');
}

TEST(ReportConnectionTest, SendsEveryRequestTypeByteForByte) {
    const QString strTime = u"2009-03-07 08:05:09"_s;
    const struct {
        ReportType eType;
        QStringList fields;
        // The literals are split after \x11 because a hex escape swallows the hex digits that
        // follow it. The length field counts the characters from ^ to ~, itself included, but not
        // the closing zero bytes: for Startup 3 + 10 + 1 + 15 + 1 + 11 + 1 + 19 + 1 + 1 + 2 = 65.
        // Whether a DC1 stands before the ~ depends on the type.
        QByteArray expected;
    } cases[] = {
        {ReportType::Startup,
         {strTime, u"0"_s},
         "^2\x11"
         "0000000065\x11"
         "0-1a-2b-c-4d-5e\x11"
         "10.20.30.40\x11"
         "2009-03-07 08:05:09\x11"
         "0\x11~"},
        {ReportType::Version,
         {u"1700000500"_s, u"1.0.0"_s},
         "^1\x11"
         "0000000059\x11"
         "0-1a-2b-c-4d-5e\x11"
         "10.20.30.40\x11"
         "1700000500\x11"
         "1.0.0~"},
        {ReportType::Catalog,
         {u"1700000306"_s},
         "^3\x11"
         "0000000054\x11"
         "0-1a-2b-c-4d-5e\x11"
         "10.20.30.40\x11"
         "1700000306\x11~"},
        {ReportType::Order,
         {u"0"_s},
         "^9\x11"
         "0000000044\x11"
         "0-1a-2b-c-4d-5e\x11"
         "10.20.30.40\x11"
         "0~"},
        {ReportType::ToolRun,
         {u"2005"_s, u"0"_s, u"191"_s, strTime},
         "^8\x11"
         "0000000073\x11"
         "0-1a-2b-c-4d-5e\x11"
         "10.20.30.40\x11"
         "2005\x11"
         "0\x11"
         "191\x11"
         "2009-03-07 08:05:09~"},
        // 80 characters; the 9 of the text count twice.
        {ReportType::Feedback,
         {strTime, u"0"_s, u"2005"_s, u"无法运行，需要更新"_s},
         "^4\x11"
         "0000000089\x11"
         "0-1a-2b-c-4d-5e\x11"
         "10.20.30.40\x11"
         "2009-03-07 08:05:09\x11"
         "0\x11"
         "2005\x11"
         "\xce\xde\xb7\xa8\xd4\xcb\xd0\xd0\xa3\xac\xd0\xe8\xd2\xaa\xb8\xfc\xd0\xc2\x11~"},
    };
    for (const auto& c : cases) {
        ReportCaptureServer server({{"OK"}});
        ReportConnection connection(LocalReportServer(server.Port()), FixedIdentity());
        EXPECT_EQ(connection.ReportExchange(c.eType, c.fields), u"OK"_s);
        // value(0) gives an empty array if no request arrived, so the case fails in the comparison
        // instead of indexing past the end.
        EXPECT_EQ(server.WaitForRequests(1).value(0), c.expected + Zeros()) << int(c.eType);
    }
}

TEST(ReportConnectionTest, TakesTheWholeReplyUpToItsEnd) {
    const struct {
        const char* pszWhat;
        ReportType eType;
        QList<QByteArray> pieces;
        // No value means that there was no usable reply; a single byte is still too few.
        std::optional<QString> expected;
    } cases[] = {
        {"closed without a reply", ReportType::Startup, {}, std::nullopt},
        {"one byte", ReportType::Startup, {"O"}, std::nullopt},
        {"two bytes", ReportType::Startup, {"OK"}, u"OK"_s},
        {"text ends at the zero byte",
         ReportType::Version,
         {QByteArray("^1\x11"
                     "0\0junk",
                     9)},
         u"^1\x11"
         "0"_s},
        {"GBK text", ReportType::Feedback, {"\xd6\xd0\xce\xc4\xbb\xd8\xb8\xb4"}, u"中文回复"_s},
        {"a reply in two pieces",
         ReportType::Catalog,
         {"^3\x11"
          "2\x11",
          QByteArray("17\x11x\0", 6)},
         u"^3\x11"
         "2\x11"
         "17\x11x"_s},
        {"a reply beyond the limit is cut",
         ReportType::Order,
         {QByteArray(600, 'a')},
         QString(512, u'a')},
    };
    for (const auto& c : cases) {
        ReportCaptureServer server({c.pieces});
        ReportConnection connection(LocalReportServer(server.Port()), FixedIdentity());
        // nFields includes the MAC text and host address, which the connection adds itself, so the
        // caller passes two fewer. Their content does not matter here and they stay empty.
        EXPECT_EQ(connection.ReportExchange(c.eType, QStringList(LayoutOf(c.eType).nFields - 2)),
                  c.expected)
            << c.pszWhat;
    }
}

TEST(ReportConnectionTest, NoConnectionMeansNoReply) {
    // A port that was just free and is closed again refuses connections.
    quint16 nPort = 0;
    {
        ReportCaptureServer server({});
        // The port has to be read before the block ends and the server is destroyed.
        nPort = server.Port();
    }
    ReportConnection connection(LocalReportServer(nPort), FixedIdentity());
    EXPECT_FALSE(connection.ConnectReportServer());
    EXPECT_FALSE(connection.SendRequest(ReportType::Startup, {u"t"_s, u"0"_s}));
    EXPECT_FALSE(connection.ReportExchange(ReportType::Startup, {u"t"_s, u"0"_s}));
}

TEST(ReportConnectionTest, ASilentServerEndsInNoReplyAfterTheReceiveTimeout) {
    ReportCaptureServer server({{}, true});
    ReportConnection connection(LocalReportServer(server.Port(), 1), FixedIdentity());
    EXPECT_FALSE(connection.ReportExchange(ReportType::Catalog, {u"0"_s}));
    // The request did arrive, so the exchange failed while waiting for the reply and not while
    // connecting or sending.
    EXPECT_EQ(server.WaitForRequests(1).size(), 1);
}

TEST(ReportConnectionTest, ShutdownFromAnotherThreadEndsTheExchangeAndEveryLaterOne) {
    ReportCaptureServer server({{}, true});
    ReportConnection connection(LocalReportServer(server.Port(), 0), FixedIdentity());
    auto exchange = std::async(std::launch::async, [&connection] {
        return connection.ReportExchange(ReportType::Startup, {u"t"_s, u"0"_s});
    });
    // Waiting for the request makes sure the exchange has connected and sent before Shutdown is
    // called. Without it the shutdown could come first, and the test would no longer cover a
    // pending receive.
    server.WaitForRequests(1);
    connection.Shutdown();
    EXPECT_FALSE(exchange.get());
    EXPECT_FALSE(connection.ConnectReportServer());
    // Still one connection: the attempt after Shutdown failed without reaching the server.
    EXPECT_EQ(server.Connections(), 1);
}

TEST(ReportConnectionTest, ReadsTheMacOncePerOwnerAndTheHostAddressForEveryRequest) {
    std::atomic<int> nMacReads = 0;
    int nHostReads = 0;
    ReportIdentitySource identity = FixedIdentity();
    // The capture copies the old function before the assignment replaces it, so the wrapper calls
    // the fixed source and not itself.
    identity.fnMacAddress = [&nMacReads, fnMac = identity.fnMacAddress] {
        ++nMacReads;
        return fnMac();
    };
    identity.fnHostAddress = [&nHostReads] { return u"10.0.0.%1"_s.arg(++nHostReads); };
    ReportCaptureServer server({{"OK"}});
    ReportConnection connection(LocalReportServer(server.Port()), identity);
    connection.ReportExchange(ReportType::Order, {u"0"_s});
    connection.ReportExchange(ReportType::Order, {u"0"_s});
    const QList<QByteArray> requests = server.WaitForRequests(2);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains("\x11"
                                     "10.0.0.1\x11"));
    EXPECT_TRUE(requests[1].contains("\x11"
                                     "10.0.0.2\x11"));
    EXPECT_EQ(nMacReads, 1);
    EXPECT_EQ(connection.GetMacText(), u"0-1a-2b-c-4d-5e"_s);
    // GetMacText returned the text already read for the requests, so the count stays at 1.
    EXPECT_EQ(nMacReads, 1);
}

} // namespace

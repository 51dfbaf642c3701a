#include "common/ini/ProfileFunctions.h"
#include "desk/serverlink/ReportThreads.h"
#include "desk/serverlink/StartupReport.h"
#include "desk/settings/UserConfig.h"
#include "tests/support/ProgramDir.h"
#include "tests/support/ReportCaptureServer.h"
#include "tests/support/ReportFixtures.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Month, day and the time parts have one digit, so a missing leading zero would show in the
// expected bytes.
const QDateTime REPORT_TIME(QDate(2009, 3, 7), QTime(8, 5, 9));

// The second field is the length without the two closing NULs: this request has 67 bytes and says
// 65. The literals are split after \x11 because a hex escape takes in the hex digits that follow
// it. The explicit size 4 keeps the NULs, at which a plain C string would end.
QByteArray StartupRequest(char cFlag) {
    return QByteArray("^2\x11"
                      "0000000065\x11"
                      "0-1a-2b-c-4d-5e\x11"
                      "10.20.30.40\x11"
                      "2009-03-07 08:05:09\x11") +
           cFlag + QByteArray("\x11~\0\0", 4);
}

// A port on 127.0.0.1 that refuses connections while the object lives.
class CRefusingPort {
public:
    // The socket is bound but does not listen, so a connection attempt is refused while the open
    // descriptor keeps the port from being handed to another program. The zeroed sin_port lets the
    // system choose a free port, which getsockname then reads back. If either call fails, Port()
    // stays 0.
    CRefusingPort() : m_nFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nSize = sizeof address;
        if (bind(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(m_nFd, reinterpret_cast<sockaddr*>(&address), &nSize) == 0)
            m_nPort = ntohs(address.sin_port);
    }
    ~CRefusingPort() { close(m_nFd); }
    quint16 Port() const { return m_nPort; }

private:
    int m_nFd;
    quint16 m_nPort = 0;
};

class StartupReportTest : public ::testing::Test {
protected:
    // The program directory of the test, with usercfg.dat holding these lines of section "system".
    static QString ProgramDirectory(const ProgramDir& dir,
                                    const std::optional<QByteArray>& baSystem) {
        if (baSystem) {
            EXPECT_TRUE(dir.Write(u"usercfg.dat"_s, "[system]\n" + *baSystem));
        }
        return dir.AppDir();
    }

    // The default text tells an absent key apart from a stored value.
    static QString FirstStart(const QString& strDir) {
        return ReadProfileString(UserConfigPath(strDir), USERCFG_SECTION_SYSTEM,
                                 USERCFG_KEY_FIRSTSTART, u"<missing>"_s);
    }

    // One report to a server answering with these pieces; the request it received.
    static QByteArray Report(const QString& strDir, const QList<QByteArray>& reply, bool& bAcked) {
        ReportCaptureServer server({reply});
        ReportConnection connection(LocalReportServer(server.Port()), FixedIdentity());
        bAcked = SendStartupReport(strDir, connection, REPORT_TIME);
        const QList<QByteArray> requests = server.WaitForRequests(1);
        // If no request arrived this gives an empty array, so the caller's comparison fails
        // instead of the index.
        return requests.value(0);
    }
};

// A missing file, an empty value and a zero, even between blanks, send flag '0'; other values send
// '1'. The key becomes 1 once the server was reached, even without an acknowledgement, but "yes"
// stays as it is. A single byte is no acknowledgement, while "O" and "K" in separate parts count
// together.
TEST_F(StartupReportTest, FlagAcknowledgementAndStoredKeyFollowTheFirstStartRule) {
    const struct {
        const char* pszName;
        std::optional<QByteArray> baSystem;
        QList<QByteArray> reply;
        char cFlag;
        bool bAcked;
        QString strAfter;
    } cases[] = {
        {"no settings file", std::nullopt, {"OK"}, '0', true, u"1"_s},
        {"empty value", "firststart=\n", {QByteArray("OK\0", 3)}, '0', true, u"1"_s},
        {"zero, no answer", "firststart=0\n", {}, '0', false, u"1"_s},
        {"zero in blanks, one byte", "firststart=  0 \n", {"K"}, '0', false, u"1"_s},
        {"one, answered in two parts", "firststart=1\n", {"O", "K"}, '1', true, u"1"_s},
        {"one, one byte", "firststart=1\n", {"K"}, '1', false, u"1"_s},
        {"other text", "firststart=yes\n", {"OK"}, '1', true, u"yes"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const ProgramDir dir;
        const QString strDir = ProgramDirectory(dir, c.baSystem);
        // Starts as the opposite of the expected value, so the check passes only if the call
        // really set it.
        bool bAcked = !c.bAcked;
        EXPECT_EQ(Report(strDir, c.reply, bAcked), StartupRequest(c.cFlag));
        EXPECT_EQ(bAcked, c.bAcked);
        EXPECT_EQ(FirstStart(strDir), c.strAfter);
    }
}

TEST_F(StartupReportTest, FirstStartIsReportedUntilTheServerIsReachedThenNeverAgain) {
    const ProgramDir dir;
    const QString strDir = ProgramDirectory(dir, "firststart=0\n");
    {
        // Nobody takes the connection here, so the key must stay 0 and the next attempt must still
        // carry flag '0'.
        const CRefusingPort refusing;
        ReportConnection connection(LocalReportServer(refusing.Port()), FixedIdentity());
        EXPECT_FALSE(SendStartupReport(strDir, connection, REPORT_TIME));
        EXPECT_EQ(FirstStart(strDir), u"0");
    }
    bool bAcked = true;
    // One byte is too short to acknowledge the report, yet the server was reached, and that alone
    // moves the key to 1.
    EXPECT_EQ(Report(strDir, {"K"}, bAcked), StartupRequest('0'));
    EXPECT_FALSE(bAcked);
    EXPECT_EQ(FirstStart(strDir), u"1");

    EXPECT_EQ(Report(strDir, {"OK"}, bAcked), StartupRequest('1'));
    EXPECT_TRUE(bAcked);
}

class ReportThreadsTest : public ::testing::Test {
protected:
    // The object is returned as a temporary and so is built directly in the caller's variable,
    // without a copy or move.
    static CReportThreads Threads(quint16 nPort, int nReceiveTimeoutSeconds = 10) {
        return CReportThreads(LocalReportServer(nPort, nReceiveTimeoutSeconds), FixedIdentity(),
                              [] { return REPORT_TIME; });
    }
};

// The length field is again the byte count less the two closing NULs: 74 of 76, 71 of 73 and 88 of
// 90. The nine Chinese characters take 18 bytes in the request.
TEST_F(ReportThreadsTest, SendsToolRunAndFeedbackReportsByteForByte) {
    const struct {
        const char* pszName;
        std::function<void(CReportThreads&)> fnStart;
        QByteArray expected;
    } cases[] = {
        {"tool run",
         [](CReportThreads& threads) {
             threads.ToolRunReportThread({2005, 12, 191});
         },
         QByteArray("^8\x11"
                    "0000000074\x11"
                    "0-1a-2b-c-4d-5e\x11"
                    "10.20.30.40\x11"
                    "2005\x11"
                    "12\x11"
                    "191\x11"
                    "2009-03-07 08:05:09~\0\0",
                    76)},
        {"tool run of a game's own entry",
         [](CReportThreads& threads) {
             threads.ToolRunReportThread({-1, 0, 187});
         },
         QByteArray("^8\x11"
                    "0000000071\x11"
                    "0-1a-2b-c-4d-5e\x11"
                    "10.20.30.40\x11"
                    "-1\x11"
                    "0\x11"
                    "187\x11"
                    "2009-03-07 08:05:09~\0\0",
                    73)},
        // The length counts UTF-16 characters and the text's twice.
        {"feedback in Chinese",
         [](CReportThreads& threads) {
             threads.StartFeedbackReport({7, 712}, u"无法运行，需要更新"_s);
         },
         QByteArray("^4\x11"
                    "0000000088\x11"
                    "0-1a-2b-c-4d-5e\x11"
                    "10.20.30.40\x11"
                    "2009-03-07 08:05:09\x11"
                    "7\x11"
                    "712\x11"
                    "\xce\xde\xb7\xa8\xd4\xcb\xd0\xd0\xa3\xac\xd0\xe8\xd2\xaa\xb8\xfc\xd0\xc2"
                    "\x11~\0\0",
                    90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ReportCaptureServer server({{"OK"}});
        // Declared after the server, so the threads end before the server they talk to goes away.
        CReportThreads threads = Threads(server.Port());
        c.fnStart(threads);
        EXPECT_EQ(server.WaitForRequests(1).value(0), c.expected);
    }
}

TEST_F(ReportThreadsTest, EmptyFeedbackOpensNoConnection) {
    ReportCaptureServer server({{"OK"}});
    CReportThreads threads = Threads(server.Port());
    threads.StartFeedbackReport({7, 712}, QString());
    // This report gives the test something to wait for. A count of one connection, whose request
    // starts with "^8", then shows that the feedback before it opened none.
    threads.ToolRunReportThread({2005, 12, 191});
    threads.WaitForAll();
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_TRUE(server.WaitForRequests(1).value(0).startsWith("^8"));
}

TEST_F(ReportThreadsTest, EndingTheOwnerEndsAReportStillWaitingForItsAnswer) {
    ReportCaptureServer server({{}, true});
    {
        // Without the shutdown the owner would wait out the hour.
        CReportThreads threads = Threads(server.Port(), 3600);
        threads.ToolRunReportThread({2005, 12, 191});
        // Once the request has arrived the thread has finished sending, so leaving the block
        // destroys the owner while the report waits for an answer.
        EXPECT_EQ(server.WaitForRequests(1).size(), 1);
    }
}

} // namespace

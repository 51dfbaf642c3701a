/*
 * Runs a local socket server and its client within one process and thread. The fixture listens on
 * a path in a temporary folder, and Connect() then joins the client to it and hands back the
 * server's end. Because both ends share the thread, data that is not flushed explicitly moves
 * while a signal spy or qWaitFor runs the event loop. The tests cover order and completeness of
 * data, loss of the peer, failed connects, the socket file's rights and the identity of the peer.
 */
#include "common/platform/LocalConnection.h"
#include "common/platform/LocalServer.h"
#include "common/platform/PeerCredentials.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// An upper bound for a failing run; the waits return as soon as their condition is met.
constexpr std::chrono::milliseconds WAIT{10000};

class LocalSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.Listen(Path()));
    }

    QString Path() const { return m_dir.filePath(u"socket"_s); }

    // Connects m_client and gives the server's end.
    LocalConnection* Connect() {
        if (!m_client.ConnectTo(Path(), WAIT))
            return nullptr;
        // Exactly one connection must be pending. A second would leave it open which one belongs
        // to m_client, so that counts as failure.
        const QList<LocalConnection*> accepted = m_server.TakePending();
        return accepted.size() == 1 ? accepted.first() : nullptr;
    }

    // What arrives at pConnection until it holds nSize bytes, it closes or the wait is over.
    static QByteArray Receive(LocalConnection* pConnection, qsizetype nSize) {
        QSignalSpy arrived(pConnection, &LocalConnection::DataArrived);
        // Data that came in before the spy existed raises no new signal, so it is read before the
        // first wait.
        QByteArray baReceived = pConnection->ReadAll();
        while (baReceived.size() < nSize && arrived.wait(int(WAIT.count())))
            baReceived += pConnection->ReadAll();
        return baReceived;
    }

    // Declared first and therefore destroyed last, after the server and client that use a path
    // inside it.
    QTemporaryDir m_dir;
    LocalServer m_server;
    LocalConnection m_client;
};

TEST_F(LocalSocketTest, PiecesArriveWholeInOrderBeforeTheClose) {
    LocalConnection* pServerEnd = Connect();
    ASSERT_NE(pServerEnd, nullptr);
    QSignalSpy arrived(pServerEnd, &LocalConnection::DataArrived);
    QSignalSpy closed(pServerEnd, &LocalConnection::Closed);
    m_client.Write("星海"_ba);
    // Waits without reading, so the first piece is still unread when the others follow and the
    // peer goes.
    ASSERT_TRUE(arrived.wait(int(WAIT.count())));
    m_client.Write(" two");
    m_client.Write(" three");
    // Sent without the event loop, as a process that ends next sends.
    ASSERT_TRUE(m_client.Flush(WAIT));
    m_client.Abort();

    // 16 is 6 bytes for the two Chinese characters in UTF-8, 4 for " two" and 6 for " three".
    EXPECT_EQ(Receive(pServerEnd, 16), "星海 two three"_ba);
    // The close may already have been reported during Receive(). A wait on the spy would then look
    // for a second signal, so the count is checked instead.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, int(WAIT.count())));
    EXPECT_EQ(pServerEnd->Descriptor(), -1);
}

TEST_F(LocalSocketTest, AWriteLargerThanTheKernelTakesArrivesCompletely) {
    LocalConnection* pServerEnd = Connect();
    ASSERT_NE(pServerEnd, nullptr);
    // 8 MiB is more than a socket buffer normally takes at once, so the rest must be kept and sent
    // as space frees up. Receive() runs the event loop that drives both ends.
    QByteArray baLarge(8 * 1024 * 1024, Qt::Uninitialized);
    // The pattern repeats after 1280 bytes, which is no power of two, so a block of a power-of-two
    // size that is lost or swapped changes the content.
    for (qsizetype i = 0; i < baLarge.size(); ++i)
        baLarge[i] = char(i * 7 / 5);
    pServerEnd->Write(baLarge);
    const QByteArray baReceived = Receive(&m_client, baLarge.size());
    EXPECT_EQ(baReceived.size(), baLarge.size());
    // Compared as a bool because EXPECT_EQ would print both arrays on failure.
    EXPECT_TRUE(baReceived == baLarge);
}

TEST_F(LocalSocketTest, ThePeerGoingIsReportedOnce) {
    const struct {
        const char* pszName;
        std::function<void(LocalConnection*)> fnPeerGoes;
        QByteArray baWritten; // by the end that watches
    } cases[] = {
        {"the peer closes", [](LocalConnection* pPeer) { pPeer->Abort(); }, {}},
        // Only the write can fail here, and it must not raise SIGPIPE.
        {"the peer reads no more",
         [](LocalConnection* pPeer) { shutdown(pPeer->Descriptor(), SHUT_RD); }, "lost"_ba},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        LocalConnection* pServerEnd = Connect();
        ASSERT_NE(pServerEnd, nullptr);
        QSignalSpy closed(&m_client, &LocalConnection::Closed);
        c.fnPeerGoes(pServerEnd);
        m_client.Write(c.baWritten);
        EXPECT_TRUE(closed.wait(int(WAIT.count())));
        // Gives a second report the chance to arrive before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(m_client.Descriptor(), -1);
        delete pServerEnd;
    }
}

TEST_F(LocalSocketTest, ConnectingWhereNothingListensFails) {
    QFile plain(m_dir.filePath(u"plain"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // Nothing at the path, a file that is no socket, and a name longer than a Unix socket address
    // can hold.
    const QString paths[] = {m_dir.filePath(u"missing"_s), plain.fileName(),
                             m_dir.filePath(QString(200, u'x'))};
    for (const QString& strPath : paths) {
        EXPECT_FALSE(m_client.ConnectTo(strPath, WAIT)) << strPath.toStdString();
        EXPECT_EQ(m_client.Descriptor(), -1);
    }
}

TEST_F(LocalSocketTest, TheSocketFileIsTheOwnersAloneAndReplacesAStaleFile) {
    m_server.Close();
    EXPECT_FALSE(QFile::exists(Path()));
    QFile stale(Path());
    // Binding a socket to a path that exists fails, so Listen() has to clear this file away first.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ASSERT_TRUE(m_server.Listen(Path()));
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(Path()).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // Read and write for the owner and nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_NE(Connect(), nullptr);
    m_server.Close();
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(LocalSocketTest, BothEndsNameThisProcessAndAreNotInherited) {
    LocalConnection* pServerEnd = Connect();
    ASSERT_NE(pServerEnd, nullptr);
    for (const LocalConnection* pEnd : {pServerEnd, &m_client}) {
        // Both ends belong to this process, so each must report its id as the peer's and reject
        // the neighbouring one.
        EXPECT_TRUE(IsOwnProcessPeer(pEnd->Descriptor(), QCoreApplication::applicationPid()));
        EXPECT_FALSE(IsOwnProcessPeer(pEnd->Descriptor(), QCoreApplication::applicationPid() + 1));
        // Without this flag a program started later would inherit the descriptor and keep the
        // connection open after this process closed it.
        EXPECT_TRUE(fcntl(pEnd->Descriptor(), F_GETFD) & FD_CLOEXEC);
    }
}

} // namespace

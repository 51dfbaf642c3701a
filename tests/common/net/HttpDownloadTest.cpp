#include "common/net/HttpDownload.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using Outcome = HttpDownload::Outcome;

namespace {

// Bytes that /stall and /truncated send before they stop. The low speed limit of the stall test is
// derived from it.
constexpr qint64 kStallAfter = 1000;

// Fills a body with a pattern that repeats every 251 bytes: byte 1 is 7, byte 35 is 245 and byte
// 36 is 252 % 251 = 1. As 251 is a prime, the pattern does not line up with blocks of a power of
// two, so a lost, doubled or misplaced block changes the result.
QByteArray MakeBody(qsizetype nSize) {
    QByteArray body(nSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < nSize; ++i)
        body[i] = char(i * 7 % 251);
    return body;
}

// A short write counts as failure too, because write returns the number of bytes it took.
bool WriteFile(const QString& strPath, const QByteArray& content) {
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A missing file reads as empty. Tests that care about the difference also check that the file
// exists.
QByteArray ReadFile(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden entries are listed as well, so a leftover temporary file with a dot name would be
// noticed. Names come sorted, which lets tests compare against a fixed list.
QStringList FolderEntries(const QString& strDir) {
    return QDir(strDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// What a transfer handed to its callbacks.
struct Received {
    QByteArray body;
    // Counts sink calls, so that tests can hold it against the number of progress calls.
    int nBlocks = 0;
    // Pairs of bytes received and total, in the order reported.
    std::vector<std::pair<qint64, qint64>> progress;

    // The callback holds a pointer to this object, which must therefore stay in place until the
    // transfer ends. Returning true asks for the next block.
    HttpDownload::Sink Sink() {
        return [this](QByteArrayView block) {
            body.append(block);
            ++nBlocks;
            return true;
        };
    }
    // Records each report and never stops the transfer; it is bound to this object in the same way
    // as the sink.
    HttpDownload::Progress Progress() {
        return [this](qint64 nReceived, qint64 nTotal) {
            progress.emplace_back(nReceived, nTotal);
            return true;
        };
    }
};

// Sets or removes environment variables for one scope.
class EnvOverride {
public:
    void Set(const char* szName, const QByteArray& value) {
        // The old value has to be saved before it is overwritten.
        Remember(szName);
        qputenv(szName, value);
    }
    void Unset(const char* szName) {
        Remember(szName);
        qunsetenv(szName);
    }
    ~EnvOverride() {
        for (const auto& [strName, previous] : m_saved) {
            // A variable that was set but empty is restored as empty, one that was absent is
            // removed again; the optional keeps the two apart.
            if (previous)
                qputenv(strName.constData(), *previous);
            else
                qunsetenv(strName.constData());
        }
    }

private:
    void Remember(const char* szName) {
        m_saved.emplace_back(QByteArray(szName), qEnvironmentVariableIsSet(szName)
                                                     ? std::optional(qgetenv(szName))
                                                     : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// What a plain HTTP peer makes of a request: which file it has, the validators it sends and how
// it treats a Range.
struct PeerAnswer {
    // Honoured answers 206 from the byte asked for, Ignored sends the whole body as a 200,
    // StartElsewhere answers 206 but from byte 0, and Unsatisfiable answers 416.
    enum class Ranges { Honoured, Ignored, StartElsewhere, Unsatisfiable };
    QByteArray body;
    std::string etag;         // empty: none sent
    std::string lastModified; // empty: none sent; a Date a day later goes with it
    Ranges eRanges = Ranges::Honoured;
    bool bCutHalfway = false; // a whole body stops after its first half
};

// Shortens the case tables. bCutHalfway stays false here and is switched on by the test that needs
// a cut.
PeerAnswer Peer(QByteArray body, std::string etag = {}, std::string lastModified = {},
                PeerAnswer::Ranges eRanges = PeerAnswer::Ranges::Honoured) {
    return {std::move(body), std::move(etag), std::move(lastModified), eRanges};
}

// The Range and If-Range headers of a request to the peer, empty when absent.
struct PeerRequest {
    std::string range;
    std::string ifRange;
};

// Owns the server, its routes and the state their handlers use. The routes are added before the
// server starts, and the server is destroyed first among the members, so no handler outlives what
// it reads.
class HttpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        AddRoutes();
        ASSERT_TRUE(m_server.Start());
    }

    QString Url(const QString& strPath) const { return m_server.Url(strPath); }

    // Limits for transfers meant to fail: a stall counts after one second, which keeps these tests
    // short.
    HttpDownload::Options ShortLimits() const {
        HttpDownload::Options options;
        options.nConnectTimeoutSeconds = 5;
        options.nLowSpeedSeconds = 1;
        return options;
    }

    // Changes the answer and forgets earlier requests in one locked step, so PeerRequests then
    // lists just those made to the new peer.
    void SetPeer(PeerAnswer answer) {
        std::lock_guard lock(m_peerMutex);
        m_peer = std::move(answer);
        m_peerRequests.clear();
    }

    // Returns a copy made under the lock, since a handler may append at the same time.
    std::vector<PeerRequest> PeerRequests() {
        std::lock_guard lock(m_peerMutex);
        return m_peerRequests;
    }

    QTemporaryDir m_dir;
    // 300 KiB, large enough to arrive in more than one block.
    const QByteArray m_body = MakeBody(300 * 1024);
    // Counts requests answered by ServeBody, not those to the other routes.
    std::atomic<int> m_nRequests{0};
    std::mutex m_peerMutex;
    PeerAnswer m_peer;
    std::vector<PeerRequest> m_peerRequests;
    // Last, so that it stops before what its handlers use goes away.
    LocalHttpServer m_server;

private:
    // Records the range headers, then picks one of three answers: the whole body, a 416, or a 206.
    // The whole body goes out when no range was asked for, when the peer ignores ranges, or when
    // If-Range names another version. The version check comes before the other range modes, so a
    // changed file is sent from its start.
    void AnswerAsPeer(const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(m_peerMutex);
        const PeerAnswer& peer = m_peer;
        m_peerRequests.push_back(
            {request.get_header_value("Range"), request.get_header_value("If-Range")});
        if (!peer.etag.empty())
            response.set_header("ETag", peer.etag);
        if (!peer.lastModified.empty()) {
            response.set_header("Last-Modified", peer.lastModified);
            response.set_header("Date", "Wed, 02 Dec 2026 10:00:00 GMT");
        }
        const std::string range = request.get_header_value("Range");
        const std::string ifRange = request.get_header_value("If-Range");
        // Without If-Range the range applies unconditionally; otherwise its value must equal the
        // ETag or the date the peer sends now.
        const bool bSameVersion =
            ifRange.empty() || ifRange == peer.etag || ifRange == peer.lastModified;
        const qsizetype nSize = peer.body.size();
        // Skips the six characters of "bytes=". For "bytes=102400-" this leaves "102400-", and
        // stoll stops at the dash.
        const qsizetype nFirst = range.empty() ? 0 : std::stoll(range.substr(6));
        using Ranges = PeerAnswer::Ranges;
        if (range.empty() || peer.eRanges == Ranges::Ignored || !bSameVersion) {
            // The full size is announced even if only half is sent, so the client can tell that
            // the body was cut.
            const qsizetype nSent = peer.bCutHalfway ? nSize / 2 : nSize;
            // The provider runs after this handler has returned and released the lock, so it gets
            // its own copy and not a reference to the peer.
            const QByteArray body = peer.body;
            response.set_content_provider(
                size_t(nSize), "application/zip",
                [body, nSent](size_t nOffset, size_t, httplib::DataSink& sink) {
                    // Everything goes out in one write at offset 0. For a cut body nSent differs
                    // from the size, the provider returns false and the connection closes early.
                    return nOffset == 0 && sink.write(body.constData(), size_t(nSent)) &&
                           nSent == body.size();
                });
        } else if (peer.eRanges == Ranges::Unsatisfiable) {
            response.status = 416;
            // The form for an unsatisfied range: no byte positions, just the full size.
            response.set_header("Content-Range", "bytes */" + std::to_string(nSize));
        } else {
            // Bytes from nFirst, or, starting elsewhere, the whole body as if asked for it.
            const qsizetype nFrom = peer.eRanges == Ranges::Honoured ? nFirst : 0;
            response.status = 206;
            // The last position is inclusive. For 204800 bytes continued at 102400 this reads
            // "bytes 102400-204799/204800".
            response.set_header("Content-Range", "bytes " + std::to_string(nFrom) + '-' +
                                                     std::to_string(nSize - 1) + '/' +
                                                     std::to_string(nSize));
            const QByteArray rest = peer.body.mid(nFrom);
            response.set_content(rest.constData(), size_t(rest.size()), "application/zip");
        }
    }

    void AddRoutes() {
        httplib::Server& routes = m_server.Routes();
        // This cpp-httplib cuts every body to the request's ranges, a 200 as well; the peer
        // answers ranges itself. The request is the server's own, not a constant.
        routes.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            const_cast<httplib::Request&>(request).ranges.clear();
            // Unhandled lets the request go on to the routes below; the other result would end it
            // here.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        routes.Get("/peer", [this](const httplib::Request& request, httplib::Response& response) {
            AnswerAsPeer(request, response);
        });
        const auto ServeBody = [this](const httplib::Request&, httplib::Response& response) {
            ++m_nRequests;
            response.set_content(m_body.constData(), size_t(m_body.size()),
                                 "application/octet-stream");
        };
        routes.Get("/body", ServeBody);
        // Route patterns are regular expressions, hence the escaped dot. They are matched against
        // the decoded path, so the space and the Chinese characters stand here as they are.
        routes.Get(QStringLiteral("/工具 1\\.zip").toStdString(), ServeBody);
        // A client using a proxy puts the whole address in its request line, so this pattern
        // matches only requests sent to this server as a proxy.
        routes.Get(R"(http://jovra\.invalid/package\.zip)", ServeBody);
        // Sends the body without announcing a length. Pieces hold at most 64 KiB, so 300 KiB goes
        // out as four full ones and one of 44 KiB; the call after that ends the body with done.
        routes.Get("/chunked", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream", [this](size_t nOffset, httplib::DataSink& sink) {
                    if (nOffset < size_t(m_body.size()))
                        return sink.write(m_body.constData() + nOffset,
                                          std::min<size_t>(64 * 1024, m_body.size() - nOffset));
                    sink.done();
                    return true;
                });
        });
        routes.Get("/old", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/body");
        });
        routes.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop");
        });
        // A redirect with no Location header, so there is nothing to follow.
        routes.Get("/nowhere", [](const httplib::Request&, httplib::Response& response) {
            response.status = 302;
        });
        // Answers with the status named in the path and a body, which must not reach the sink of a
        // failed download.
        routes.Get(R"(/status/(\d+))",
                   [](const httplib::Request& request, httplib::Response& response) {
                       response.status = std::stoi(request.matches[1]);
                       response.set_content("error page", "text/plain");
                   });
        // Both announce the whole body, send its start, then stall or hang up.
        routes.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(size_t(m_body.size()), "application/octet-stream",
                                          [this](size_t nOffset, size_t, httplib::DataSink& sink) {
                                              if (nOffset == 0)
                                                  return sink.write(m_body.constData(),
                                                                    kStallAfter);
                                              // Keeps the connection open and silent until the
                                              // server shuts down. The client thus has to give up
                                              // by itself, and the handler still ends with the
                                              // test.
                                              m_server.WaitForShutdown();
                                              return false;
                                          });
        });
        routes.Get("/truncated", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(size_t(m_body.size()), "application/octet-stream",
                                          [this](size_t nOffset, size_t, httplib::DataSink& sink) {
                                              // The second call comes at offset 1000 and returns
                                              // false, which closes the connection before the
                                              // announced length is reached.
                                              return nOffset == 0 &&
                                                     sink.write(m_body.constData(), kStallAfter);
                                          });
        });
    }
};

// Default options, except that a partial file is kept and continued later.
HttpDownload::Options Resumable() {
    HttpDownload::Options options;
    options.bResumable = true;
    return options;
}

// Each case must deliver the same body, however it is sent. A followed redirect reports the final
// 200 and not its own status.
TEST_F(HttpDownloadTest, BodyArrivesWholeInBlocksWithProgress) {
    const struct {
        const char* szCase;
        QString strPath;
        qint64 nTotal;
    } cases[] = {
        {"announced length", QStringLiteral("/body"), m_body.size()},
        {"chunked, length unknown", QStringLiteral("/chunked"), HttpDownload::UnknownTotal},
        {"redirect followed", QStringLiteral("/old"), m_body.size()},
        {"space and Chinese in the path", QStringLiteral("/工具 1.zip"), m_body.size()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szCase);
        HttpDownload download;
        Received received;
        const HttpDownload::Result result =
            download.Run(Url(test.strPath), received.Sink(), received.Progress());

        EXPECT_TRUE(result.Ok()) << result.strReason.toStdString();
        EXPECT_EQ(result.nStatus, 200);
        EXPECT_EQ(result.nReceived, m_body.size());
        EXPECT_EQ(received.body, m_body);
        EXPECT_GT(received.nBlocks, 1);
        // One progress report belongs to each block. The loop below checks that the count grows
        // every time and ends at the full size, while the total stays the same throughout.
        ASSERT_EQ(received.progress.size(), size_t(received.nBlocks));
        qint64 nPrevious = 0;
        for (const auto& [nReceived, nTotal] : received.progress) {
            EXPECT_GT(nReceived, nPrevious);
            EXPECT_EQ(nTotal, test.nTotal);
            nPrevious = nReceived;
        }
        EXPECT_EQ(nPrevious, m_body.size());
    }
}

// An HTTP answer that is no success gives HttpError with its status. A failure of the transfer
// itself gives TransferError, with status 0 if no answer came, or 302 where the redirects never
// ended.
TEST_F(HttpDownloadTest, FailuresReportStatusAndReason) {
    const RefusingPort refusing;
    // The file really exists and can be read, so the last case fails because of its kind of
    // address and not because the file is missing.
    const QString strLocalFile = m_dir.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(WriteFile(strLocalFile, "secret"));
    const struct {
        const char* szCase;
        QString strUrl;
        Outcome eOutcome;
        int nStatus;
    } cases[] = {
        {"not found", Url(QStringLiteral("/status/404")), Outcome::HttpError, 404},
        {"server error", Url(QStringLiteral("/status/500")), Outcome::HttpError, 500},
        {"redirect without a target", Url(QStringLiteral("/nowhere")), Outcome::HttpError, 302},
        {"endless redirects", Url(QStringLiteral("/loop")), Outcome::TransferError, 302},
        {"connection refused", refusing.Url(QStringLiteral("/body")), Outcome::TransferError, 0},
        {"local file address", QUrl::fromLocalFile(strLocalFile).toString(), Outcome::TransferError,
         0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szCase);
        HttpDownload download(ShortLimits());
        Received received;
        const HttpDownload::Result result =
            download.Run(test.strUrl, received.Sink(), received.Progress());

        EXPECT_EQ(result.eOutcome, test.eOutcome);
        EXPECT_EQ(result.nStatus, test.nStatus);
        EXPECT_FALSE(result.strReason.isEmpty());
        // The status routes do send an error page, yet none of it may be passed on as file
        // content.
        EXPECT_EQ(received.nBlocks, 0);
        EXPECT_TRUE(received.progress.empty());
    }
}

TEST_F(HttpDownloadTest, StalledTransferIsAborted) {
    // libcurl averages the speed over a few seconds: a floor above the first part's size makes
    // the stall count from the first second on.
    HttpDownload::Options options = ShortLimits();
    // The floor is 2000 bytes per second, while 1000 bytes arrive in all, so even the first
    // second's average lies below it.
    options.nLowSpeedBytesPerSecond = 2 * kStallAfter;
    HttpDownload download(options);
    Received received;
    const HttpDownload::Result result =
        download.Run(Url(QStringLiteral("/stall")), received.Sink());

    EXPECT_EQ(result.eOutcome, Outcome::TransferError);
    EXPECT_FALSE(result.strReason.isEmpty());
    // What came before the stall was still handed over and counted.
    EXPECT_EQ(result.nReceived, kStallAfter);
    EXPECT_EQ(received.body, m_body.left(kStallAfter));
}

// Cancels a transfer known to be under way, then shows that the same object refuses the next one.
// The /stall route keeps the first transfer waiting, so it cannot finish before Cancel is called.
TEST_F(HttpDownloadTest, CancelFromAnotherThreadStopsThisAndLaterTransfers) {
    HttpDownload download;
    std::promise<void> firstBlock;
    std::atomic<bool> bFirst{true};
    const auto Sink = [&](QByteArrayView) {
        // exchange lets only the first block through; a second set_value on the same promise would
        // throw.
        if (bFirst.exchange(false))
            firstBlock.set_value();
        return true;
    };
    HttpDownload::Result result;
    std::thread worker([&] { result = download.Run(Url(QStringLiteral("/stall")), Sink); });
    // The wait is limited, so a transfer that never starts fails the test instead of hanging it.
    const bool bStarted =
        firstBlock.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    download.Cancel();
    worker.join();

    // Checked only after the join: a failed ASSERT returns at once, and destroying a thread that
    // is still joinable would end the whole process. The join also makes result readable here.
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(result.eOutcome, Outcome::Cancelled);
    EXPECT_EQ(result.nReceived, kStallAfter);

    const int nRequests = m_nRequests;
    Received received;
    EXPECT_EQ(download.Run(Url(QStringLiteral("/body")), received.Sink()).eOutcome,
              Outcome::Cancelled);
    // An unchanged count shows that the second Run gave up without asking the server.
    EXPECT_EQ(m_nRequests, nRequests);
    EXPECT_EQ(received.nBlocks, 0);
}

TEST_F(HttpDownloadTest, CallbacksCanStopTheTransfer) {
    const struct {
        const char* szCase;
        // The block count starts at 1, so 0 never matches and the sink takes everything.
        int nSinkRefusesBlock; // 0: never
        bool bProgressStops;
        Outcome eOutcome;
    } cases[] = {
        {"sink refuses the second block", 2, false, Outcome::WriteFailed},
        {"progress asks to stop", 0, true, Outcome::Cancelled},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szCase);
        HttpDownload download;
        QByteArray accepted;
        int nBlock = 0;
        const auto Sink = [&](QByteArrayView block) {
            if (++nBlock == test.nSinkRefusesBlock)
                return false;
            accepted.append(block);
            return true;
        };
        const auto Progress = [&](qint64, qint64) { return !test.bProgressStops; };
        const HttpDownload::Result result =
            download.Run(Url(QStringLiteral("/body")), Sink, Progress);

        EXPECT_EQ(result.eOutcome, test.eOutcome);
        EXPECT_FALSE(result.strReason.isEmpty());
        // A refused block is not counted: refusing the second one leaves nReceived at the size of
        // the first.
        EXPECT_EQ(result.nReceived, accepted.size());
        EXPECT_LT(accepted.size(), m_body.size());
        EXPECT_EQ(accepted, m_body.left(accepted.size()));
        // Stopping through progress marks the object as cancelled, while a refusing sink is a
        // failed write and does not.
        EXPECT_EQ(download.IsCancelled(), test.bProgressStops);
    }
}

// The previous file gives way to the new body, and no temporary file is left beside it. The start
// callback is told once, with 0 for a download that continues nothing and the full size as the
// total.
TEST_F(HttpDownloadTest, FileReplacedOnlyWhenTheWholeBodyArrived) {
    const QString strTarget = m_dir.filePath(QStringLiteral("tool.zip"));
    ASSERT_TRUE(WriteFile(strTarget, "previous package"));
    HttpDownload download;
    std::vector<std::pair<qint64, qint64>> bodyStarts;
    const HttpDownload::Result result =
        download.RunToFile(Url(QStringLiteral("/body")), strTarget, {},
                           [&bodyStarts](qint64 nResumedFrom, qint64 nTotal) {
                               bodyStarts.emplace_back(nResumedFrom, nTotal);
                           });

    EXPECT_TRUE(result.Ok()) << result.strReason.toStdString();
    EXPECT_EQ(ReadFile(strTarget), m_body);
    EXPECT_EQ(FolderEntries(m_dir.path()), QStringList{QStringLiteral("tool.zip")});
    EXPECT_EQ(bodyStarts, (std::vector<std::pair<qint64, qint64>>{{0, qint64(m_body.size())}}));
}

// Whatever the failure, the folder must look as before: the previous file with its old bytes, or
// nothing at all. These downloads are not resumable, so no partial file may stay behind either.
TEST_F(HttpDownloadTest, FailedFileDownloadLeavesTheTargetAsItWas) {
    const struct {
        const char* szCase;
        QString strPath;
        QString strTarget;
        QByteArray previous; // empty: no file before
        bool bCancel;
        Outcome eOutcome;
    } cases[] = {
        {"not found",
         QStringLiteral("/status/404"),
         QStringLiteral("a.zip"),
         {},
         false,
         Outcome::HttpError},
        {"connection cut short",
         QStringLiteral("/truncated"),
         QStringLiteral("a.zip"),
         {},
         false,
         Outcome::TransferError},
        {"cancelled midway",
         QStringLiteral("/body"),
         QStringLiteral("a.zip"),
         {},
         true,
         Outcome::Cancelled},
        {"previous file kept", QStringLiteral("/status/404"), QStringLiteral("a.zip"),
         "previous package", false, Outcome::HttpError},
        {"folder missing",
         QStringLiteral("/body"),
         QStringLiteral("missing/a.zip"),
         {},
         false,
         Outcome::WriteFailed},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szCase);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString strTarget = dir.filePath(test.strTarget);
        if (!test.previous.isEmpty()) {
            ASSERT_TRUE(WriteFile(strTarget, test.previous));
        }
        HttpDownload download;
        // In the cancelled case this stops the transfer at the first report, after some of the
        // body has already arrived.
        const auto Progress = [&](qint64, qint64) { return !test.bCancel; };
        const HttpDownload::Result result =
            download.RunToFile(Url(test.strPath), strTarget, Progress);

        EXPECT_EQ(result.eOutcome, test.eOutcome);
        EXPECT_FALSE(result.strReason.isEmpty());
        EXPECT_EQ(QFile::exists(strTarget), !test.previous.isEmpty());
        EXPECT_EQ(ReadFile(strTarget), test.previous);
        // In the case of the missing folder 0 also means that the download did not create that
        // folder.
        EXPECT_EQ(FolderEntries(dir.path()).size(), test.previous.isEmpty() ? 0 : 1);
    }
}

TEST_F(HttpDownloadTest, DownloadsOnSeveralThreadsAtOnce) {
    constexpr int kThreads = 4;
    const auto Target = [this](int i) { return m_dir.filePath(QStringLiteral("%1.zip").arg(i)); };
    // Sized before the threads start: each writes its own element, and the vector never moves its
    // storage meanwhile, so no lock is needed.
    std::vector<HttpDownload::Result> results(kThreads);
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i)
        workers.emplace_back([this, &results, &Target, i] {
            // Each thread has its own HttpDownload and its own target file; what they share is the
            // server.
            HttpDownload download;
            results[i] = download.RunToFile(Url(QStringLiteral("/body")), Target(i));
        });
    for (std::thread& worker : workers)
        worker.join();

    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(results[i].Ok()) << results[i].strReason.toStdString();
        EXPECT_EQ(ReadFile(Target(i)), m_body);
    }
}

TEST_F(HttpDownloadTest, ProxyIsTakenFromTheEnvironment) {
    EnvOverride env;
    // The address of the local server becomes the proxy. The variables unset below could otherwise
    // exempt the host from it.
    env.Set("http_proxy", Url(QString()).toUtf8());
    env.Unset("no_proxy");
    env.Unset("NO_PROXY");
    HttpDownload download(ShortLimits());
    Received received;
    // The name cannot resolve: only the proxy can answer for it.
    const HttpDownload::Result result =
        download.Run(QStringLiteral("http://jovra.invalid/package.zip"), received.Sink());

    EXPECT_TRUE(result.Ok()) << result.strReason.toStdString();
    EXPECT_EQ(received.body, m_body);
}

// Each case first cuts a download at half, then runs a second one against a peer that may have
// changed. The rest is joined to the held part only if the peer sent a strong ETag or a date and
// then answers 206 from the right byte. Otherwise the file is fetched from its start, and the
// result must still be complete.
TEST_F(HttpDownloadTest, InterruptedFileIsContinuedOnlyWhenThePeerProvesItTheSame) {
    const QByteArray first = MakeBody(200 * 1024);
    // Longer than first and shifted by 7 bytes, so the two differ at every position and a file
    // joined from both could not match either.
    const QByteArray second = MakeBody(230 * 1024).mid(7);
    const std::string lastModified = "Tue, 01 Dec 2026 10:00:00 GMT";
    // Half of 204800 bytes is held after the cut, so this is "bytes=102400-".
    const std::string resumeRange = "bytes=" + std::to_string(first.size() / 2) + '-';
    using Ranges = PeerAnswer::Ranges;
    const struct {
        const char* szCase;
        PeerAnswer before; // cut halfway
        PeerAnswer after;
        // An empty entry is a request without either header. A wrong start or a 416 costs such a
        // second request; a 200 already carries the whole file and needs none. With no validator
        // or a weak one, the range is not asked for at all.
        std::vector<PeerRequest> requests; // after the cut
        QByteArray expected;
        bool bResumed;
    } cases[] = {
        {"ETag, range honoured",
         Peer(first, "\"a\""),
         Peer(first, "\"a\""),
         {{resumeRange, "\"a\""}},
         first,
         true},
        {"Last-Modified only, range honoured",
         Peer(first, "", lastModified),
         Peer(first, "", lastModified),
         {{resumeRange, lastModified}},
         first,
         true},
        {"range ignored",
         Peer(first, "\"a\""),
         Peer(first, "\"a\"", "", Ranges::Ignored),
         {{resumeRange, "\"a\""}},
         first,
         false},
        {"file changed",
         Peer(first, "\"a\""),
         Peer(second, "\"b\""),
         {{resumeRange, "\"a\""}},
         second,
         false},
        {"partial content starting elsewhere",
         Peer(first, "\"a\""),
         Peer(first, "\"a\"", "", Ranges::StartElsewhere),
         {{resumeRange, "\"a\""}, {}},
         first,
         false},
        {"range not satisfiable",
         Peer(first, "\"a\""),
         Peer(first, "\"a\"", "", Ranges::Unsatisfiable),
         {{resumeRange, "\"a\""}, {}},
         first,
         false},
        {"no validator", Peer(first), Peer(first), {{}}, first, false},
        {"weak ETag only", Peer(first, "W/\"a\""), Peer(first, "W/\"a\""), {{}}, first, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szCase);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString strTarget = dir.filePath(QStringLiteral("tool.zip"));
        PeerAnswer before = test.before;
        // Set on a copy, as the table is constant; the cut answer otherwise carries the same body
        // and validators.
        before.bCutHalfway = true;
        SetPeer(before);
        HttpDownload cut(Resumable());
        EXPECT_EQ(cut.RunToFile(Url(QStringLiteral("/peer")), strTarget).eOutcome,
                  Outcome::TransferError);
        // The half that arrived must not appear under the final name.
        EXPECT_FALSE(QFile::exists(strTarget));

        // This also clears the recorded requests, so the list checked below starts with the second
        // download.
        SetPeer(test.after);
        // A new object: what it knows of the first attempt can only come from the folder.
        HttpDownload download(Resumable());
        Received received;
        std::vector<std::pair<qint64, qint64>> bodyStarts;
        const HttpDownload::Result result =
            download.RunToFile(Url(QStringLiteral("/peer")), strTarget, received.Progress(),
                               [&bodyStarts](qint64 nResumedFrom, qint64 nTotal) {
                                   bodyStarts.emplace_back(nResumedFrom, nTotal);
                               });

        EXPECT_TRUE(result.Ok()) << result.strReason.toStdString();
        EXPECT_EQ(ReadFile(strTarget), test.expected);
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("tool.zip")});
        const std::vector<PeerRequest> requests = PeerRequests();
        ASSERT_EQ(requests.size(), test.requests.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].range, test.requests[i].range) << i;
            EXPECT_EQ(requests[i].ifRange, test.requests[i].ifRange) << i;
        }
        const qint64 nSize = test.expected.size();
        EXPECT_EQ(result.nResumedFrom, test.bResumed ? first.size() / 2 : 0);
        // nReceived covers this transfer's share alone. When resumed, 102400 held and 102400
        // received make up 204800.
        EXPECT_EQ(result.nResumedFrom + result.nReceived, nSize);
        ASSERT_FALSE(received.progress.empty());
        // Progress counts the whole file, so when resuming the first report already lies above the
        // held part.
        EXPECT_GT(received.progress.front().first, result.nResumedFrom);
        EXPECT_EQ(received.progress.back(), std::make_pair(nSize, nSize));
        // Told once, as the body that completed the file started.
        EXPECT_EQ(bodyStarts,
                  (std::vector<std::pair<qint64, qint64>>{{result.nResumedFrom, nSize}}));
    }
}

TEST(HttpDownloadResumeTest, CutTransferFromJovraServerIsFinishedWithOnlyTheRest) {
    const QByteArray body = MakeBody(4 << 20);
    ServerHarness server;
    server.Catalog().Write(QStringLiteral("files/packages/tool.zip"), body);
    ASSERT_TRUE(server.Start());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strTarget = dir.filePath(QStringLiteral("tool.zip"));
    ASSERT_TRUE(WriteFile(strTarget, "previous package"));
    const QString strUrl =
        QStringLiteral("http://127.0.0.1:%1/files/packages/tool.zip").arg(server.HttpPort());

    HttpDownload cut(Resumable());
    const auto StopAtHalf = [&](qint64 nReceived, qint64) { return nReceived < body.size() / 2; };
    EXPECT_EQ(cut.RunToFile(strUrl, strTarget, StopAtHalf).eOutcome, Outcome::Cancelled);
    EXPECT_EQ(ReadFile(strTarget), "previous package");
    EXPECT_EQ(FolderEntries(dir.path()),
              (QStringList{QStringLiteral("tool.zip"), QStringLiteral("tool.zip.part"),
                           QStringLiteral("tool.zip.part.meta")}));
    const qint64 nHeld = QFileInfo(strTarget + QStringLiteral(".part")).size();
    EXPECT_GE(nHeld, body.size() / 2);
    EXPECT_LT(nHeld, body.size());

    HttpDownload download(Resumable());
    Received received;
    const HttpDownload::Result result = download.RunToFile(strUrl, strTarget, received.Progress());

    ASSERT_TRUE(result.Ok()) << result.strReason.toStdString();
    EXPECT_EQ(ReadFile(strTarget), body);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("tool.zip")});
    EXPECT_EQ(result.nResumedFrom, nHeld);
    EXPECT_EQ(result.nReceived, body.size() - nHeld);
    ASSERT_FALSE(received.progress.empty());
    EXPECT_GT(received.progress.front().first, nHeld);
    EXPECT_EQ(received.progress.front().second, body.size());
    EXPECT_EQ(received.progress.back(), std::make_pair(qint64(body.size()), qint64(body.size())));

    // Each transfer is logged as it ends, on the connection's own event loop: the cut one may be
    // noticed only after the rest went out on another.
    const QList<QJsonObject> lines = AwaitRequestLines(server, QStringLiteral("file"), 2);
    ASSERT_EQ(lines.size(), 2);
    const bool bCutFirst = !lines[0].contains(QStringLiteral("range"));
    const QJsonObject& cutLine = lines[bCutFirst ? 0 : 1];
    const QJsonObject& restLine = lines[bCutFirst ? 1 : 0];
    EXPECT_EQ(cutLine[QStringLiteral("status")].toInt(), 200);
    EXPECT_FALSE(cutLine.contains(QStringLiteral("range")));
    EXPECT_EQ(restLine[QStringLiteral("status")].toInt(), 206);
    EXPECT_EQ(restLine[QStringLiteral("range")].toString(), QStringLiteral("bytes=%1-").arg(nHeld));
    EXPECT_EQ(restLine[QStringLiteral("bytes")].toInteger(), body.size() - nHeld);
}

// The same server is asked twice, and only the CA file in the options differs. When it names the
// server's own certificate the body arrives; without it the transfer fails and no byte reaches the
// sink.
TEST(HttpDownloadTlsTest, PeerCertificateIsChecked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(MakeLocalCertificate(dir.path()));
    const QString strCert = dir.filePath(QStringLiteral("cert.pem"));
    LocalHttpServer server(strCert, dir.filePath(QStringLiteral("key.pem")));
    server.Routes().Get("/body", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("over tls", "text/plain");
    });
    // The route has to be in place before the server starts.
    ASSERT_TRUE(server.Start());

    const struct {
        const char* szCase;
        QString strCaFile;
        Outcome eOutcome;
        QByteArray body;
    } cases[] = {
        {"trusted certificate", strCert, Outcome::Done, "over tls"},
        {"unknown certificate", QString(), Outcome::TransferError, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szCase);
        HttpDownload::Options options;
        options.strCaFile = test.strCaFile;
        HttpDownload download(options);
        Received received;
        const HttpDownload::Result result =
            download.Run(server.Url(QStringLiteral("/body")), received.Sink());

        EXPECT_EQ(result.eOutcome, test.eOutcome) << result.strReason.toStdString();
        EXPECT_EQ(received.body, test.body);
    }
}

} // namespace

// A tool package fetched from a local HTTP server by the tool download, by HttpDownload's atomic
// and durable RunToFile and by the curl program, each into a file in a temporary folder, so that
// the throughputs can be set side by side; and a resumable download from jovra-server cut at half
// and resumed, with the share of the package its second request carried.
#include "common/net/HttpDownload.h"
#include "desk/download/ToolDownloadTask.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 PACKAGE_SIZE = 256ll << 20;
constexpr size_t SERVER_BLOCK = 256 << 10;

// Serves PACKAGE_SIZE bytes from one block in memory, so the server costs the same to both.
class PackageServer {
public:
    PackageServer() : m_block(SERVER_BLOCK, 'j') {
        m_server.Routes().Get("/tool.zip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                size_t(PACKAGE_SIZE), "application/zip",
                [this](size_t nOffset, size_t nLength, httplib::DataSink& sink) {
                    const size_t nChunk =
                        std::min({nLength, m_block.size(), size_t(PACKAGE_SIZE) - nOffset});
                    return sink.write(m_block.data(), nChunk);
                });
        });
        m_bStarted = m_server.Start();
    }

    bool IsStarted() const { return m_bStarted; }
    QString Url() const { return m_server.Url(u"/tool.zip"_s); }

private:
    std::string m_block;
    LocalHttpServer m_server;
    bool m_bStarted = false;
};

PackageServer& Server() {
    static PackageServer server;
    return server;
}

// jovra-server in this process with the package as a file of its catalog.
class CatalogServer {
public:
    CatalogServer() {
        QDir().mkpath(m_harness.Catalog().Path() + u"/files/packages"_s);
        QFile file(m_harness.Catalog().Path() + u"/files/packages/big.zip"_s);
        const QByteArray block(SERVER_BLOCK, 'j');
        bool bWritten = file.open(QIODevice::WriteOnly);
        for (qint64 n = 0; bWritten && n < PACKAGE_SIZE; n += block.size())
            bWritten = file.write(block) == block.size();
        file.close();
        m_bStarted = bWritten && m_harness.Start();
    }

    bool IsStarted() const { return m_bStarted; }
    const ServerHarness& Harness() const { return m_harness; }
    QString Url() const {
        return u"http://127.0.0.1:%1/files/packages/big.zip"_s.arg(m_harness.HttpPort());
    }

private:
    ServerHarness m_harness;
    bool m_bStarted = false;
};

CatalogServer& Catalog() {
    static CatalogServer server;
    return server;
}

bool HasWholeFile(const QString& strPath) {
    return QFileInfo(strPath).size() == PACKAGE_SIZE;
}

void BM_HttpDownloadToFile(benchmark::State& state) {
    if (!Server().IsStarted())
        return state.SkipWithError("no local HTTP server");
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"tool.zip"_s);
    for (auto _ : state) {
        HttpDownload download;
        if (!download.RunToFile(Server().Url(), strPath).Ok() || !HasWholeFile(strPath))
            return state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(state.iterations() * PACKAGE_SIZE);
}
BENCHMARK(BM_HttpDownloadToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a tool download does: the package downloaded resumably into ToolDownload/ with its
// progress watched from an event loop, as its window does; the body is no zip, so unpacking refuses
// it at once and nothing is started.
void BM_ToolDownloadTask(benchmark::State& state) {
    if (!Server().IsStarted())
        return state.SkipWithError("no local HTTP server");
    int argc = 1;
    char szName[] = "bench_download";
    char* argv[] = {szName, nullptr};
    const QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    CGameTool tool;
    tool.m_nId = 7;
    tool.m_strUrl = Server().Url();
    CToolDownloadSetup setup;
    setup.m_strAppDir = dir.path() + u'/';
    const QString strPackage = dir.filePath(u"ToolDownload/7.zip"_s);
    for (auto _ : state) {
        CToolDownloadTask task(tool, setup);
        qint64 nLastDone = 0;
        QObject::connect(&task, &CTask::ProgressChanged, &task,
                         [&nLastDone](qint64 nDone, qint64) { nLastDone = nDone; });
        QEventLoop loop;
        QObject::connect(&task, &CTask::finished, &loop, &QEventLoop::quit);
        if (!task.Start())
            return state.SkipWithError("no worker thread");
        loop.exec();
        if (!HasWholeFile(strPackage) || nLastDone != PACKAGE_SIZE)
            return state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(state.iterations() * PACKAGE_SIZE);
}
BENCHMARK(BM_ToolDownloadTask)->Unit(benchmark::kMillisecond)->UseRealTime();

// The curl program as a user would run it; its start-up is part of its time, as a download's
// set-up is part of ours.
void BM_CurlToFile(benchmark::State& state) {
    if (!Server().IsStarted())
        return state.SkipWithError("no local HTTP server");
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"tool.zip"_s);
    for (auto _ : state) {
        const int nExit =
            QProcess::execute(u"curl"_s, {u"-sSf"_s, u"-o"_s, strPath, Server().Url()});
        if (nExit != 0 || !HasWholeFile(strPath))
            return state.SkipWithError("curl failed or is missing");
    }
    state.SetBytesProcessed(state.iterations() * PACKAGE_SIZE);
}
BENCHMARK(BM_CurlToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A resumable download cancelled once half the package has arrived, then run again: the second
// request should carry only the rest. resent is the share of the package that request's body
// held, by jovra-server's log.
void BM_ResumeAfterHalf(benchmark::State& state) {
    if (!Catalog().IsStarted())
        return state.SkipWithError("jovra-server did not start");
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"tool.zip"_s);
    HttpDownload::Options options;
    options.bResumable = true;
    const auto StopAtHalf = [](qint64 nReceived, qint64) { return nReceived < PACKAGE_SIZE / 2; };
    qint64 nResent = 0;
    for (auto _ : state) {
        const qsizetype nLines = RequestLines(Catalog().Harness(), u"file"_s).size();
        HttpDownload cut(options);
        const bool bCut = cut.RunToFile(Catalog().Url(), strPath, StopAtHalf).eOutcome ==
                          HttpDownload::Outcome::Cancelled;
        HttpDownload resumed(options);
        if (!bCut || !resumed.RunToFile(Catalog().Url(), strPath).Ok() || !HasWholeFile(strPath))
            return state.SkipWithError("the download failed");
        const QList<QJsonObject> lines =
            AwaitRequestLines(Catalog().Harness(), u"file"_s, nLines + 2);
        nResent = lines.constLast().value(u"bytes"_s).toInteger();
        QFile::remove(strPath);
    }
    state.counters["resent"] = double(nResent) / double(PACKAGE_SIZE);
    state.SetBytesProcessed(state.iterations() * PACKAGE_SIZE);
}
BENCHMARK(BM_ResumeAfterHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// A tool package fetched from a local HTTP server by the tool download, by HttpDownload's atomic
// and durable RunToFile and by the curl program, each into a file in a temporary folder, so that
// the throughputs can be set side by side.
#include "common/net/HttpDownload.h"
#include "desk/download/ToolDownloadTask.h"
#include "tests/support/LocalHttpServer.h"

#include <QCoreApplication>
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

// What a tool download does: the package written in place into ToolDownload/ with its progress
// watched from an event loop, as its window does; the body is no zip, so unpacking refuses it at
// once and nothing is started.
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

} // namespace

BENCHMARK_MAIN();

// Installing a 100 MB tool package as the desktop does (CToolDownloadTask: the download from
// jovra-server on loopback, the signature check, the unpacking into LocalGameTool/<id>), with and
// without a package key. The two alternate, so that load on the machine falls on both alike;
// counters: the median milliseconds of each and the verification's overhead in percent.
#include "bench/zip/BenchPackage.h"
#include "desk/download/ToolDownloadTask.h"
#include "server/packages/ServerKeys.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int TOOL_ID = 3001;

// jovra-server with the bench package in its catalog, signed at its start.
class SignedPackageServer {
public:
    SignedPackageServer() {
        QString strMessage;
        CatalogFolder& catalog = m_harness.Catalog();
        BenchPackageSize size;
        m_bStarted = m_keys.isValid() && MakeServerKeys(m_keys.path(), strMessage) &&
                     QDir().mkpath(catalog.Path() + u"/files/packages"_s) &&
                     WriteBenchPackage(catalog.Path() + u"/files/packages/bench.zip"_s, size);
        catalog.AddTool(TOOL_ID, 191, 0, 101, QString(), {{u"url"_s, u"packages/bench.zip"_s}});
        m_harness.SetSignKey(m_keys.filePath(u"jovra.key"_s));
        m_bStarted = m_bStarted && m_harness.Start();
        QFile publicKey(m_keys.filePath(u"jovra.pub"_s));
        if (publicKey.open(QIODevice::ReadOnly))
            m_strPublicKey = QString::fromLatin1(publicKey.readAll().split('\n').value(1));
    }

    bool IsStarted() const { return m_bStarted && !m_strPublicKey.isEmpty(); }
    const QString& PublicKey() const { return m_strPublicKey; }
    QString Url() const {
        return u"http://127.0.0.1:%1/files/packages/bench.zip"_s.arg(m_harness.HttpPort());
    }

private:
    QTemporaryDir m_keys;
    ServerHarness m_harness;
    QString m_strPublicKey;
    bool m_bStarted = false;
};

// Milliseconds of one install from scratch; below 0 when it failed.
double InstallOnce(const CGameTool& tool, const CToolDownloadSetup& setup) {
    QDir(setup.m_strAppDir + u"LocalGameTool"_s).removeRecursively();
    QDir(setup.m_strAppDir + u"ToolDownload"_s).removeRecursively();
    CToolDownloadTask task(tool, setup);
    QEventLoop loop;
    bool bOk = false;
    QObject::connect(&task, &CTask::finished, &loop, [&](const CTaskResult& result) {
        bOk = result.Ok();
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    if (!task.Start())
        return -1;
    loop.exec();
    const double dMs = double(timer.nsecsElapsed()) / 1e6;
    return bOk && QFile::exists(setup.m_strAppDir + u"LocalGameTool/%1"_s.arg(TOOL_ID)) ? dMs : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_InstallWithAndWithoutKey(benchmark::State& state) {
    int argc = 1;
    char szName[] = "bench_download";
    char* argv[] = {szName, nullptr};
    const QCoreApplication app(argc, argv);
    const SignedPackageServer server;
    if (!server.IsStarted())
        return state.SkipWithError("jovra-server with the signed package did not start");
    QTemporaryDir dir;
    // The package has no program: the install ends with the message that it cannot be started.
    ScriptedUserPrompts prompts;
    CGameTool tool;
    tool.m_nId = TOOL_ID;
    tool.m_strUrl = server.Url();
    CToolDownloadSetup plain;
    plain.m_strAppDir = dir.path() + u'/';
    plain.m_pPrompts = &prompts;
    CToolDownloadSetup keyed = plain;
    keyed.m_strPackageKey = server.PublicKey();

    // The first run warms the page cache for the server's file.
    if (InstallOnce(tool, plain) < 0)
        return state.SkipWithError("the install failed");
    std::vector<double> plainMs, keyedMs;
    bool bKeyedFirst = false;
    for (auto _ : state) {
        double dPlain = 0, dKeyed = 0;
        if (bKeyedFirst)
            dKeyed = InstallOnce(tool, keyed);
        dPlain = InstallOnce(tool, plain);
        if (!bKeyedFirst)
            dKeyed = InstallOnce(tool, keyed);
        bKeyedFirst = !bKeyedFirst;
        if (dPlain < 0 || dKeyed < 0)
            return state.SkipWithError("the install failed");
        plainMs.push_back(dPlain);
        keyedMs.push_back(dKeyed);
        state.SetIterationTime((dPlain + dKeyed) / 1000);
    }
    const double dPlain = Median(plainMs);
    const double dKeyed = Median(keyedMs);
    state.counters["plain_ms"] = dPlain;
    state.counters["keyed_ms"] = dKeyed;
    state.counters["overhead_pct"] = dPlain > 0 ? (dKeyed / dPlain - 1) * 100 : 0;
}
BENCHMARK(BM_InstallWithAndWithoutKey)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

} // namespace

// jovra-server under load on loopback, each figure a ratio or a count measured in one run: the
// server as a program of its own on the demo catalog and on a catalog of 7,000 entries, beside a
// minimal epoll server of ours that answers with the same bytes, the limit.
// Usage: bench_server [--smoke]   --smoke: every step for a moment, to see that it works.
#include "bench/Median.h"
#include "bench/server/EpollServer.h"
#include "bench/server/LoadClient.h"
#include "common/net/ReportFraming.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int g_nStepMs = 5000; // how long each figure is measured
int g_nCores = 1;

struct Figure {
    QString strName;
    double dValue;
    QString strGoal;
    bool bMet;
};
QList<Figure> g_figures;

void Report(const QString& strName, double dValue, const QString& strGoal, bool bMet) {
    g_figures << Figure{strName, dValue, strGoal, bMet};
    std::printf("%-88s %10.3f  %-8s %s\n", strName.toUtf8().constData(), dValue,
                strGoal.toUtf8().constData(), bMet ? "met" : "NOT MET");
    std::fflush(stdout);
}

void Write(const QString& strPath, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void CopyTree(const QString& strFrom, const QString& strTo) {
    QDirIterator it(strFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strFile = it.next();
        const QString strRelative = strFile.mid(strFrom.size() + 1);
        if (strRelative.startsWith(u"CMakeFiles"_s) || strRelative.startsWith(u"package-"_s) ||
            strRelative.startsWith(u"wintool-"_s) || !strRelative.contains(u'.'))
            continue;
        QDir().mkpath(QFileInfo(strTo + u'/' + strRelative).path());
        QFile::copy(strFile, strTo + u'/' + strRelative);
    }
}

// 2,000 games and 5,000 tools (3,000 of them general), 100 order changes, each count divided by
// nShrink; the newest time.
qint64 WriteBigCatalog(const QString& strDir, int nShrink) {
    qint64 nTime = 1600000000;
    for (int i = 0; i < 2000 / nShrink; ++i) {
        Write(strDir + u"/games/%1.json"_s.arg(1001 + i),
              QJsonDocument(QJsonObject{{u"title"_s, u"游戏 %1"_s.arg(i)},
                                        {u"info"_s, u"一个在线游戏的简短介绍，%1。"_s.arg(i)},
                                        {u"exe"_s, u"game%1.exe"_s.arg(i)},
                                        {u"icon"_s, u"icons/1001.png"_s},
                                        {u"site"_s, u"/desk/"_s},
                                        {u"time"_s, ++nTime}})
                  .toJson());
    }
    int nToolId = 10000;
    for (int i = 0; i < 5000 / nShrink; ++i) {
        // Ids ending in 11, 22, 33 or 44 are games' fixed entries.
        do
            ++nToolId;
        while (nToolId % 100 % 11 == 0 && nToolId % 100 != 0 && nToolId % 100 <= 44);
        Write(strDir + u"/tools/%1.json"_s.arg(nToolId),
              QJsonDocument(
                  QJsonObject{{u"type"_s, 191},
                              {u"game"_s, i < 3000 / nShrink ? 0 : 1001 + i % (2000 / nShrink)},
                              {u"title"_s, u"工具 %1"_s.arg(i)},
                              {u"version"_s, u"1.%1"_s.arg(i % 10)},
                              {u"info"_s, u"工具的说明，%1。"_s.arg(i)},
                              {u"url"_s, u"https://cdn.example.com/t/%1.zip"_s.arg(i)},
                              {u"exe"_s, u"bin/tool.sh"_s},
                              {u"icon"_s, u"icons/2005.png"_s},
                              {u"time"_s, ++nTime}})
                  .toJson());
    }
    QJsonArray orders;
    for (int i = 0; i < 100 / nShrink; ++i)
        orders << QJsonObject{
            {u"time"_s, ++nTime},
            {u"moves"_s, QJsonArray{QJsonObject{{u"game"_s, 1001 + i}, {u"position"_s, i + 1}}}}};
    Write(strDir + u"/order.json"_s, QJsonDocument(orders).toJson());
    return nTime;
}

qint64 ResidentKb(qint64 nPid) {
    QFile status(u"/proc/%1/status"_s.arg(nPid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// jovra-server as an operator starts it, on ports it picks.
class ServerProgram {
public:
    explicit ServerProgram(const QString& strCatalog) : m_strLog(m_dir.filePath(u"server.log"_s)) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(JOVRA_SERVER_PROGRAM),
                        {u"--catalog"_s, strCatalog, u"--report-port"_s, u"0"_s, u"--http-port"_s,
                         u"0"_s, u"--log"_s, m_strLog, u"--store"_s, u"off"_s});
        for (int i = 0; i < 600 && m_nReportPort == 0; ++i) {
            QThread::msleep(50);
            QFile log(m_strLog);
            while (log.isOpen() || log.open(QIODevice::ReadOnly)) {
                if (log.atEnd())
                    break;
                const QJsonObject line = QJsonDocument::fromJson(log.readLine()).object();
                if (line.contains(u"listening"_s)) {
                    m_nReportPort = quint16(line[u"report_port"_s].toInt());
                    m_nHttpPort = quint16(line[u"http_port"_s].toInt());
                }
            }
        }
    }
    ~ServerProgram() {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    quint16 ReportPort() const { return m_nReportPort; }
    quint16 HttpPort() const { return m_nHttpPort; }
    qint64 ResidentKb() const { return ::ResidentKb(m_process.processId()); }
    qint64 LogBytes() const { return QFileInfo(m_strLog).size(); }

private:
    QTemporaryDir m_dir;
    const QString m_strLog;
    QProcess m_process;
    quint16 m_nReportPort = 0;
    quint16 m_nHttpPort = 0;
};

QByteArray Request(ReportType eType, const QString& strStamp) {
    const QString strMac = u"0-1a-2b-c-4d-5e"_s;
    const QString strIp = u"10.20.30.40"_s;
    switch (eType) {
    case ReportType::Startup:
        return BuildRequest(eType, {strMac, strIp, u"2024-01-02 03:04:05"_s, u"1"_s}, u"GBK"_s);
    case ReportType::Version:
        return BuildRequest(eType, {strMac, strIp, strStamp, u"1.0.0"_s}, u"GBK"_s);
    default:
        return BuildRequest(eType, {strMac, strIp, strStamp}, u"GBK"_s);
    }
}

QByteArray HttpGet(const char* pszPath) {
    return "GET "_ba + pszPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

constexpr int kRounds = 5;

// The rates of two servers measured in turn, kRounds times each so that load from elsewhere
// changes both alike: their medians.
QPair<double, double> MedianRates(quint16 nOurs, const QByteArray& ours, quint16 nOther,
                                  const QByteArray& other, int nConnections) {
    std::vector<double> oursRates;
    std::vector<double> otherRates;
    const int nClientThreads = std::min(8, g_nCores);
    for (int i = 0; i < kRounds; ++i) {
        oursRates.push_back(
            RunLoad(nOurs, ours, nConnections, g_nStepMs / kRounds, nClientThreads).Rate());
        otherRates.push_back(
            RunLoad(nOther, other, nConnections, g_nStepMs / kRounds, nClientThreads).Rate());
    }
    return {Median(oursRates), Median(otherRates)};
}

void CompareCatalogs(ServerProgram& demo, ServerProgram& big, qint64 nDemoNewest, qint64 nBigNewest,
                     qint64 nBigStartKb) {
    const struct {
        const char* pszWhat;
        ReportType eType;
        qint64 nDemoStamp;
        qint64 nBigStamp;
    } kinds[] = {
        {"version", ReportType::Version, 0, 0},
        {"catalog from the newest stamp", ReportType::Catalog, nDemoNewest, nBigNewest},
        {"order", ReportType::Order, 0, 0},
    };
    for (const auto& kind : kinds) {
        const auto [dBig, dDemo] = MedianRates(
            big.ReportPort(), Request(kind.eType, QString::number(kind.nBigStamp)),
            demo.ReportPort(), Request(kind.eType, QString::number(kind.nDemoStamp)), 16);
        Report(u"7,000 entries / demo catalog, %1 at 16 connections (%2/s)"_s
                   .arg(QLatin1StringView(kind.pszWhat))
                   .arg(qint64(dBig)),
               dBig / dDemo, u">= 0.5"_s, dBig / dDemo >= 0.5);
    }
    const double dMemory = double(big.ResidentKb()) / double(nBigStartKb);
    Report(u"7,000 entries: resident size after the load / at start (%1 kB)"_s.arg(nBigStartKb),
           dMemory, u"<= 2"_s, dMemory <= 2);
}

void CompareWithEpoll(ServerProgram& demo) {
    const QList<QPair<const char*, QByteArray>> requests{
        {"start-up reports", Request(ReportType::Startup, {})},
        {"version", Request(ReportType::Version, u"0"_s)},
        {"catalog from 0", Request(ReportType::Catalog, u"0"_s)},
        {"order", Request(ReportType::Order, u"0"_s)},
    };
    QHash<char, QByteArray> replies;
    for (const auto& [pszWhat, request] : requests) {
        QByteArray reply;
        TimedExchange(demo.ReportPort(), request, &reply);
        replies.insert(request[1], reply);
    }
    const EpollServer epoll(replies, g_nCores);
    for (const auto& [pszWhat, request] : requests) {
        const auto [dOurs, dLimit] =
            MedianRates(demo.ReportPort(), request, epoll.Port(), request, 256);
        const bool bStartup = request == requests.constFirst().second;
        const double dGoal = bStartup ? 0.5 : 0.3;
        Report(u"demo catalog / epoll server (%1 threads), %2 at 256 connections (%3/s)"_s
                   .arg(g_nCores)
                   .arg(QLatin1StringView(pszWhat))
                   .arg(qint64(dOurs)),
               dOurs / dLimit, u">= %1"_s.arg(dGoal), dOurs / dLimit >= dGoal);
    }
}

// Connections that send a byte of a request every 2 s and never finish; each one the server ends
// is opened again.
class Tricklers {
public:
    Tricklers(quint16 nPort, int nCount) : m_nPort(nPort), m_fds(size_t(nCount), -1) {
        for (int& nFd : m_fds)
            nFd = Open();
        m_thread = std::thread([this] {
            while (!m_bStop) {
                for (int i = 0; i < 20 && !m_bStop; ++i)
                    QThread::msleep(100);
                for (int& nFd : m_fds) {
                    if (send(nFd, "^", 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                        close(nFd);
                        nFd = Open();
                    }
                }
            }
        });
    }
    ~Tricklers() {
        m_bStop = true;
        m_thread.join();
        for (const int nFd : m_fds)
            close(nFd);
    }
    int Open() const { return ConnectTo(m_nPort); }

private:
    const quint16 m_nPort;
    std::vector<int> m_fds;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// One client every 100 ms and 16 together every 50 ms, for a step; their latencies.
LoadResult NormalClients(quint16 nPort, const QByteArray& request) {
    LoadResult result;
    std::mutex mutex;
    const auto record = [&](qint64 nUs) {
        std::lock_guard lock(mutex);
        if (nUs < 0)
            ++result.nFailed;
        else {
            ++result.nAnswered;
            result.latenciesUs << nUs;
        }
    };
    std::atomic<bool> bStop{false};
    std::thread single([&] {
        while (!bStop) {
            record(TimedExchange(nPort, request));
            QThread::msleep(100);
        }
    });
    std::thread group([&] {
        while (!bStop) {
            const LoadResult burst = RunBurst(nPort, request, 16, 10000);
            std::lock_guard lock(mutex);
            result.nAnswered += burst.nAnswered;
            result.nFailed += burst.nFailed + burst.nUnanswered;
            result.latenciesUs += burst.latenciesUs;
            QThread::msleep(50);
        }
    });
    QThread::msleep(ulong(g_nStepMs));
    bStop = true;
    single.join();
    group.join();
    return result;
}

void SlowAndIdleClients(ServerProgram& demo) {
    const QByteArray startup = Request(ReportType::Startup, {});
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    for (const int nIdle : {1000, 10000}) {
        if (rlim_t(nIdle) + 4000 > limit.rlim_cur) {
            std::printf("%d idle connections: skipped, the open-file limit is %llu\n", nIdle,
                        static_cast<unsigned long long>(limit.rlim_cur));
            continue;
        }
        const Tricklers tricklers(demo.ReportPort(), nIdle);
        const LoadResult normal = NormalClients(demo.ReportPort(), startup);
        const double dP99 = double(normal.PercentileUs(0.99)) / 1000;
        Report(u"%1 trickling connections: normal clients unanswered (of %2)"_s.arg(nIdle).arg(
                   normal.nAnswered + normal.nFailed),
               double(normal.nFailed), u"= 0"_s, normal.nFailed == 0);
        Report(u"%1 trickling connections: normal clients' p99 in ms"_s.arg(nIdle), dP99,
               u"<= 100"_s, dP99 <= 100);
    }
    const LoadResult reports = RunBurst(demo.ReportPort(), startup, 2000, 30000);
    Report(u"2,000 report requests at once: unanswered"_s,
           double(reports.nFailed + reports.nUnanswered), u"= 0"_s,
           reports.nFailed + reports.nUnanswered == 0);
    const LoadResult icons =
        RunBurst(demo.HttpPort(), HttpGet("/files/icons/1001.png"), 2000, 5000);
    Report(u"2,000 icon requests at once: unanswered within 5 s"_s,
           double(icons.nFailed + icons.nUnanswered), u"= 0"_s,
           icons.nFailed + icons.nUnanswered == 0);
}

// Downloads that take 64 KB every 100 ms.
class SlowDownloads {
public:
    SlowDownloads(quint16 nPort, int nCount) {
        for (int i = 0; i < nCount; ++i) {
            m_threads.emplace_back([this, nPort] {
                while (!m_bStop) {
                    const int nFd = ConnectTo(nPort, 64 << 10);
                    const QByteArray request = HttpGet("/files/packages/big.bin");
                    if (send(nFd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) > 0) {
                        std::vector<char> buffer(64 << 10);
                        while (!m_bStop && recv(nFd, buffer.data(), buffer.size(), MSG_WAITALL) > 0)
                            QThread::msleep(100);
                    }
                    close(nFd);
                }
            });
        }
    }
    ~SlowDownloads() {
        m_bStop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_threads;
};

void HttpUnderSlowClients(ServerProgram& demo) {
    std::vector<int> unfinished;
    for (int i = 0; i < 100; ++i) {
        const int nFd = ConnectTo(demo.HttpPort());
        send(nFd, "GET /files/icons/1001.png HTTP/1.1\r\nHo", 38, MSG_NOSIGNAL);
        unfinished.push_back(nFd);
    }
    {
        const SlowDownloads downloads(demo.HttpPort(), 32);
        QThread::msleep(200);
        LoadResult icons;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < g_nStepMs) {
            const qint64 nUs = TimedExchange(demo.HttpPort(), HttpGet("/files/icons/1001.png"));
            if (nUs < 0)
                ++icons.nFailed;
            else
                icons.latenciesUs << nUs;
            QThread::msleep(20);
        }
        const double dP99 = double(icons.PercentileUs(0.99)) / 1000;
        Report(
            u"100 unfinished requests + 32 downloads at 640 KB/s: icon p99 in ms (%1 failed)"_s.arg(
                icons.nFailed),
            dP99, u"<= 100"_s, dP99 <= 100 && icons.nFailed == 0);
    }
    for (const int nFd : unfinished)
        close(nFd);
}

void ConnectFlood(ServerProgram& demo) {
    QThread::msleep(200);
    const qint64 nBefore = demo.LogBytes();
    std::atomic<bool> bStop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            while (!bStop) {
                close(ConnectTo(demo.ReportPort()));
            }
        });
    }
    QThread::msleep(ulong(std::min(g_nStepMs * 5 / 3, 5000)));
    bStop = true;
    for (std::thread& thread : threads)
        thread.join();
    QThread::msleep(500);
    const double dKb = double(demo.LogBytes() - nBefore) / 1024;
    Report(u"connect-and-close flood of 5 s: log growth in KB"_s, dKb, u"<= 64"_s, dKb <= 64);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool bSmoke = app.arguments().contains(u"--smoke"_s);
    if (bSmoke)
        g_nStepMs = 100;
    g_nCores = int(std::max(1u, std::thread::hardware_concurrency()));
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    QTemporaryDir demoDir;
    QTemporaryDir bigDir;
    CopyTree(QStringLiteral(JOVRA_DEMO_CATALOG), demoDir.path());
    QFile::remove(demoDir.filePath(u"client.json"_s));
    Write(demoDir.filePath(u"files/packages/big.bin"_s), QByteArray(16 << 20, 'b'));
    // The smoke run only sees that each step works: a tenth of the catalog does.
    const qint64 nBigNewest = WriteBigCatalog(bigDir.path(), bSmoke ? 10 : 1);
    ServerProgram demo(demoDir.path());
    ServerProgram big(bigDir.path());
    if (demo.ReportPort() == 0 || big.ReportPort() == 0) {
        std::fprintf(stderr, "jovra-server did not start\n");
        return 1;
    }
    QThread::msleep(300);
    const qint64 nBigStartKb = big.ResidentKb();
    std::printf("%-88s %10s  %-8s\n", "figure", "value", "goal");
    CompareCatalogs(demo, big, 1700000400, nBigNewest, nBigStartKb);
    CompareWithEpoll(demo);
    if (!bSmoke) {
        SlowAndIdleClients(demo);
        HttpUnderSlowClients(demo);
    }
    ConnectFlood(demo);
    return 0;
}

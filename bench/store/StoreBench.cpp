// The report store's goals: start-up reports per second at 256 connections with each store and
// with none, in one run; acknowledged reports after kill -9 and after a simulated power cut;
// jovra-server stats over 10 million rows; the disk taken by a million starts.
// bench_store [throughput] [kill] [powercut] [stats] [size]   (all when none is named)
#include "bench/Median.h"
#include "bench/store/ReportLoad.h"
#include "server/store/ReportWrite.h"
#include "server/store/StoreDatabase.h"
#include "server/store/StoreRollUp.h"
#include "server/store/StoreSchema.h"
#include "tests/support/PostgresCluster.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kConnections = 256;

// jovra-server on the demo catalog, logging to strLog, at a report port it picks.
class ServerProcess {
public:
    ServerProcess(const QString& strStore, const QString& strLog) : m_strLog(strLog) {
        QFile::remove(strLog);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(JOVRA_SERVER_PROGRAM),
                        {u"--catalog"_s, QStringLiteral(JOVRA_DEMO_CATALOG), u"--report-port"_s,
                         u"0"_s, u"--http-port"_s, u"0"_s, u"--log"_s, strLog, u"--store"_s,
                         strStore, u"--client-timeout"_s, u"30"_s});
        m_process.waitForStarted();
        for (int i = 0; i < 3000 && !m_nPort && m_process.state() == QProcess::Running; ++i) {
            QFile log(strLog);
            if (log.open(QIODevice::ReadOnly))
                m_nPort = quint16(QJsonDocument::fromJson(log.readLine())
                                      .object()
                                      .value(u"report_port"_s)
                                      .toInt());
            if (!m_nPort)
                QThread::msleep(10);
        }
    }
    ~ServerProcess() { Stop(); }
    quint16 Port() const { return m_nPort; }
    void Kill() {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    void Stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(60000);
    }

private:
    QString m_strLog;
    QProcess m_process;
    quint16 m_nPort = 0;
};

QString Run(const QString& strProgram, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(strProgram, arguments);
    process.waitForFinished(120000);
    return QString::fromLocal8Bit(process.readAll()).trimmed();
}

QString PostgresUrl(const StoreLocation& location) {
    return u"postgresql://"_s + location.strUser + u'@' +
           QString::fromLatin1(QUrl::toPercentEncoding(location.strHost)) + u':' +
           QString::number(location.nPort) + u'/' + location.strDatabase;
}

double ReportsPerSecond(const QString& strStore, const QString& strLog) {
    ServerProcess server(strStore, strLog);
    if (!server.Port())
        return 0;
    ReportLoad load(server.Port(), kConnections);
    QThread::msleep(1000);
    const qint64 nStart = load.Acknowledged();
    QElapsedTimer timer;
    timer.start();
    QThread::msleep(5000);
    const double dRate = double(load.Acknowledged() - nStart) * 1000.0 / double(timer.elapsed());
    load.Stop();
    return dRate;
}

void Throughput(const QString& strWork, PostgresCluster& cluster) {
    std::printf("start-up reports per second, %d connections, 5 s each, rounds in turn\n",
                kConnections);
    const QString strPostgres = PostgresUrl(cluster.NewDatabase());
    std::vector<double> off, sqlite, postgres;
    for (int nRound = 0; nRound < 3; ++nRound) {
        off.push_back(ReportsPerSecond(u"off"_s, strWork + u"/off.log"_s));
        QFile::remove(strWork + u"/t.db"_s);
        sqlite.push_back(
            ReportsPerSecond(u"sqlite:"_s + strWork + u"/t.db"_s, strWork + u"/s.log"_s));
        postgres.push_back(ReportsPerSecond(strPostgres, strWork + u"/p.log"_s));
        std::printf("  round %d: off %.0f  sqlite %.0f  postgresql %.0f\n", nRound + 1, off.back(),
                    sqlite.back(), postgres.back());
    }
    const double dOff = Median(off);
    std::printf("median: off %.0f/s, sqlite %.0f/s (%.2f x), postgresql %.0f/s (%.2f x)\n\n", dOff,
                Median(sqlite), Median(sqlite) / dOff, Median(postgres), Median(postgres) / dOff);
}

// kill -9 under load, five times over one store; every acknowledged id must be stored.
void KillUnderLoad(const QString& strStore, const QString& strWork) {
    QSet<QString> acknowledged;
    for (int nRound = 0; nRound < 5; ++nRound) {
        ServerProcess server(strStore, strWork + u"/kill.log"_s);
        ReportLoad load(server.Port(), kConnections);
        QThread::msleep(500 + QRandomGenerator::global()->bounded(1500));
        server.Kill();
        load.Stop();
        acknowledged.unite(load.AcknowledgedIds());
    }
    {
        // The next start writes what the spool holds.
        ServerProcess server(strStore, strWork + u"/kill.log"_s);
    }
    const QSet<QString> stored = StoredIds(strStore);
    qsizetype nMissing = 0;
    for (const QString& strId : acknowledged)
        nMissing += !stored.contains(strId);
    std::printf("kill -9 under load x5 (%s): %lld acknowledged, %lld stored, %lld acknowledged "
                "but missing\n",
                qPrintable(strStore.section(u':', 0, 0)), qlonglong(acknowledged.size()),
                qlonglong(stored.size()), qlonglong(nMissing));
}

// The store and the log on ext4 in a loop device; at the cut, the server is killed and the
// image copied at once: what the file system had not yet written to the device is lost, as at a
// power cut. The copy is mounted (its journal replayed) and searched.
void PowerCut(const QString& strWork) {
    const QString strImage = strWork + u"/disk.img"_s, strCut = strWork + u"/cut.img"_s;
    const QString strMount = strWork + u"/mnt"_s;
    QDir().mkpath(strMount);
    Run(u"truncate"_s, {u"-s"_s, u"1G"_s, strImage});
    Run(u"mkfs.ext4"_s, {u"-q"_s, u"-F"_s, strImage});
    const QString strLoop = Run(u"losetup"_s, {u"-f"_s, u"--show"_s, strImage});
    if (!strLoop.startsWith(u"/dev/loop"_s) || !Run(u"mount"_s, {strLoop, strMount}).isEmpty()) {
        std::printf("power cut: no loop device to mount (%s)\n\n", qPrintable(strLoop));
        return;
    }
    const QString strStore = u"sqlite:"_s + strMount + u"/reports.db"_s;
    QSet<QString> acknowledged;
    {
        ServerProcess server(strStore, strMount + u"/server.log"_s);
        ReportLoad load(server.Port(), kConnections);
        QThread::msleep(3000);
        server.Kill();
        Run(u"cp"_s, {u"--sparse=always"_s, strImage, strCut});
        load.Stop();
        acknowledged = load.AcknowledgedIds();
    }
    Run(u"umount"_s, {strMount});
    Run(u"losetup"_s, {u"-d"_s, strLoop});
    const QString strCutLoop = Run(u"losetup"_s, {u"-f"_s, u"--show"_s, strCut});
    Run(u"mount"_s, {strCutLoop, strMount});
    const QSet<QString> stored = StoredIds(strStore);
    const QSet<QString> logged = LoggedIds(strMount + u"/server.log"_s);
    qsizetype nMissing = 0, nUnlogged = 0;
    for (const QString& strId : acknowledged) {
        nMissing += !stored.contains(strId);
        nUnlogged += !logged.contains(strId);
    }
    Run(u"umount"_s, {strMount});
    Run(u"losetup"_s, {u"-d"_s, strCutLoop});
    QFile::remove(strImage);
    QFile::remove(strCut);
    std::printf("power cut (loop device image copied at the kill): %lld acknowledged, %lld in "
                "the store, %lld acknowledged but missing from the store; the unsynced JSON log "
                "lost %lld of them\n\n",
                qlonglong(acknowledged.size()), qlonglong(stored.size()), qlonglong(nMissing),
                qlonglong(nUnlogged));
}

QJsonObject Entry(const QString& strRequest, const QString& strMac, int nKind) {
    QJsonObject entry{{u"peer"_s, u"198.51.100.%1:%2"_s.arg(nKind % 250).arg(40000 + nKind)},
                      {u"request"_s, strRequest},
                      {u"mac"_s, strMac},
                      {u"ip"_s, u"192.168.%1.%2"_s.arg(nKind % 200).arg(nKind % 250)}};
    if (strRequest == u"startup"_s) {
        entry.insert(u"time"_s, u"2027-01-03 10:%1:00"_s.arg(nKind % 60, 2, 10, QChar(u'0')));
        entry.insert(u"firststart"_s, u"1"_s);
    } else if (strRequest == u"version"_s) {
        entry.insert(u"sertime"_s, u"1700000500"_s);
        entry.insert(u"version"_s, nKind % 3 ? u"1.1.0"_s : u"1.0.0"_s);
        entry.insert(u"newer"_s, false);
    } else if (strRequest == u"toolrun"_s) {
        entry.insert(u"tool"_s, QString::number(2001 + nKind % 40));
        entry.insert(u"game"_s, u"0"_s);
        entry.insert(u"type"_s, u"191"_s);
        entry.insert(u"time"_s, u"2027-01-03 10:00:00"_s);
    } else {
        entry.insert(u"lasttime"_s, u"1700000400"_s);
        entry.insert(u"records"_s, 0);
        entry.insert(u"left"_s, 0);
    }
    return entry;
}

// nRows rows over nDays days up to today from nDesktops desktops; a mix of requests when
// bMixed, start-ups alone otherwise.
void Fill(const QString& strPath, qint64 nRows, int nDays, int nDesktops, bool bMixed) {
    QString strError;
    StoreLocation location;
    location.strPath = strPath;
    std::optional<StoreDatabase> store = StoreDatabase::Open(location, strError);
    MigrateSchema(*store);
    const qint64 nToday = QDateTime::currentMSecsSinceEpoch() / kDayMs;
    const qint64 nPerDay = nRows / nDays;
    static const QString kRequests[] = {u"startup"_s, u"version"_s, u"toolrun"_s, u"catalog"_s,
                                        u"startup"_s, u"version"_s, u"catalog"_s, u"startup"_s};
    QList<ReportRow> rows;
    qint64 nSeq = 0;
    for (qint64 nDay = nToday - nDays + 1; nDay <= nToday; ++nDay) {
        for (qint64 i = 0; i < nPerDay; ++i) {
            const int nKind = int(nSeq % 997);
            const QString strMac =
                u"0-1a-%1-%2"_s.arg((nSeq * 7919) % nDesktops, 0, 16).arg(nKind % 7);
            const QString strRequest = bMixed ? kRequests[nSeq % 8] : u"startup"_s;
            rows.append(ReportRow{1, ++nSeq, nDay * kDayMs + i * (kDayMs / nPerDay),
                                  Entry(strRequest, strMac, nKind)});
            if (rows.size() == 4000) {
                WriteRows(*store, rows, nToday, 400);
                rows.clear();
            }
        }
    }
    WriteRows(*store, rows, nToday, 400);
    store->Run(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
}

void Stats(const QString& strWork) {
    const QString strPath = strWork + u"/stats-10m.db"_s;
    QElapsedTimer timer;
    timer.start();
    if (!QFile::exists(strPath)) {
        Fill(strPath, 10'000'000, 400, 100'000, true);
        std::printf("10 million rows written in %.0f s\n", double(timer.elapsed()) / 1000);
    }
    {
        QString strError;
        StoreLocation location;
        location.strPath = strPath;
        std::optional<StoreDatabase> store = StoreDatabase::Open(location, strError);
        MigrateSchema(*store); // a store kept from an earlier run may be older
        timer.restart();
        while (RollUpAndPrune(*store, QDateTime::currentMSecsSinceEpoch() / kDayMs, 400)) {
        }
        std::printf("rolled up in %.1f s\n", double(timer.elapsed()) / 1000);
    }
    for (const QString& strDays : {u"30"_s, u"400"_s}) {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            timer.restart();
            const QString strOut =
                Run(QStringLiteral(JOVRA_SERVER_PROGRAM),
                    {u"stats"_s, u"--store"_s, u"sqlite:"_s + strPath, u"--days"_s, strDays});
            times.push_back(double(timer.nsecsElapsed()) / 1e9);
            if (i == 0 && strDays == u"30"_s)
                std::printf("%s\n", qPrintable(strOut.left(1500)));
        }
        std::printf("jovra-server stats --days %s over 10 million rows: median %.3f s\n",
                    qPrintable(strDays), Median(times));
    }
    std::printf("\n");
}

void Size(const QString& strWork) {
    const QString strPath = strWork + u"/size-1m.db"_s;
    QFile::remove(strPath);
    Fill(strPath, 1'000'000, 10, 100'000, false);
    qint64 nBytes = 0;
    for (const QString& strSuffix : {u""_s, u"-wal"_s, u"-shm"_s})
        nBytes += QFileInfo(strPath + strSuffix).size();
    std::printf("1 million start-ups in SQLite: %.1f MB on disk (%.0f bytes a start)\n\n",
                double(nBytes) / 1e6, double(nBytes) / 1e6);
    QFile::remove(strPath);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    QStringList phases = app.arguments().mid(1);
    if (phases.isEmpty())
        phases = {u"throughput"_s, u"kill"_s, u"powercut"_s, u"stats"_s, u"size"_s};
    const QString strWork = QStringLiteral(BENCH_WORK_DIR);
    QDir().mkpath(strWork);
    QString strError;
    std::unique_ptr<PostgresCluster> pCluster;
    if (phases.contains(u"throughput"_s) || phases.contains(u"kill"_s)) {
        pCluster = PostgresCluster::Make(true, strError);
        if (!pCluster) {
            std::fprintf(stderr, "%s\n", qPrintable(strError));
            return 1;
        }
    }
    if (phases.contains(u"throughput"_s))
        Throughput(strWork, *pCluster);
    if (phases.contains(u"kill"_s)) {
        QFile::remove(strWork + u"/kill.db"_s);
        QFile::remove(strWork + u"/kill.db.spool"_s);
        KillUnderLoad(u"sqlite:"_s + strWork + u"/kill.db"_s, strWork);
        KillUnderLoad(PostgresUrl(pCluster->NewDatabase()), strWork);
        std::printf("\n");
    }
    if (phases.contains(u"powercut"_s))
        PowerCut(strWork);
    if (phases.contains(u"stats"_s))
        Stats(strWork);
    if (phases.contains(u"size"_s))
        Size(strWork);
    return 0;
}

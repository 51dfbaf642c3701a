#include "tests/server/store/StoreFixture.h"

#include "tests/support/PostgresCluster.h"

#include <QVariant>

#include <future>

using namespace Qt::StringLiterals;

StoreFixture::StoreFixture(Backend eBackend) {
    if (eBackend == Backend::Sqlite) {
        m_location.strPath = m_dir.filePath(u"reports.db"_s);
        return;
    }
    PostgresCluster* pCluster = PostgresCluster::Shared(m_strProblem);
    m_bReady = pCluster != nullptr;
    if (pCluster)
        m_location = pCluster->NewDatabase();
}

StoreSettings StoreFixture::Settings() const {
    StoreSettings settings;
    settings.location = m_location;
    settings.strSpoolPath = m_dir.filePath(u"reports.spool"_s);
    settings.clock = [nNowMs = m_nNowMs] { return nNowMs->load(); };
    settings.problem = [](const QString& strProblem) {
        qWarning("store: %s", qPrintable(strProblem));
    };
    return settings;
}

std::unique_ptr<ReportStore> StoreFixture::Open(QString& strError) const {
    return ReportStore::Open(Settings(), strError);
}

void StoreFixture::RecordAll(ReportStore& store, const QList<QJsonObject>& entries) {
    std::vector<std::future<void>> stored;
    for (const QJsonObject& entry : entries) {
        auto pDone = std::make_shared<std::promise<void>>();
        stored.push_back(pDone->get_future());
        store.Record(entry, [pDone] { pDone->set_value(); });
    }
    for (std::future<void>& one : stored)
        one.get();
}

StoreFigures StoreFixture::Figures(int nDays) const {
    QString strError;
    std::optional<StoreDatabase> store = StoreDatabase::Open(m_location, strError);
    if (!store)
        return {};
    return ReportFigures(*store).All(Now(), nDays);
}

qint64 StoreFixture::Count(const QString& strSql) const {
    QString strError;
    std::optional<StoreDatabase> store = StoreDatabase::Open(m_location, strError);
    return store ? store->Value(strSql).toLongLong() : -1;
}

QJsonObject Startup(const QString& strMac) {
    return {{u"peer"_s, u"127.0.0.1:40000"_s},
            {u"request"_s, u"startup"_s},
            {u"mac"_s, strMac},
            {u"ip"_s, u"10.0.0.1"_s},
            {u"time"_s, u"2026-12-01 10:00:00"_s},
            {u"firststart"_s, u"1"_s}};
}

QJsonObject VersionCheck(const QString& strMac, const QString& strVersion,
                         const QString& strOffered, const QString& strOfferedSerTime) {
    QJsonObject entry{{u"peer"_s, u"127.0.0.1:40001"_s},
                      {u"request"_s, u"version"_s},
                      {u"mac"_s, strMac},
                      {u"ip"_s, u"10.0.0.1"_s},
                      {u"sertime"_s, u"100"_s},
                      {u"version"_s, strVersion},
                      {u"newer"_s, !strOffered.isEmpty()}};
    if (!strOffered.isEmpty()) {
        entry.insert(u"offered_version"_s, strOffered);
        entry.insert(u"offered_sertime"_s, strOfferedSerTime);
    }
    return entry;
}

QJsonObject ToolRun(const QString& strMac, int nTool) {
    return {{u"peer"_s, u"127.0.0.1:40002"_s},
            {u"request"_s, u"toolrun"_s},
            {u"mac"_s, strMac},
            {u"ip"_s, u"10.0.0.1"_s},
            {u"tool"_s, QString::number(nTool)},
            {u"game"_s, u"0"_s},
            {u"type"_s, u"191"_s},
            {u"time"_s, u"2026-12-01 10:00:00"_s}};
}

QJsonObject Feedback(const QString& strMac, const QString& strGame, const QString& strText) {
    return {{u"peer"_s, u"127.0.0.1:40003"_s},
            {u"request"_s, u"feedback"_s},
            {u"mac"_s, strMac},
            {u"ip"_s, u"10.0.0.1"_s},
            {u"time"_s, u"2026-12-01 10:00:00"_s},
            {u"game"_s, strGame},
            {u"entry"_s, u"2"_s},
            {u"text"_s, strText}};
}

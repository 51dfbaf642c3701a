#include "server/store/StoreDatabase.h"

#include <QFile>
#include <QSqlError>

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString NewConnectionName() {
    static std::atomic<int> s_nNext{0};
    return u"jovra-store-%1"_s.arg(s_nNext++);
}

bool MakeOwnerOnly(const QString& strPath, QString& strError) {
    const QByteArray path = QFile::encodeName(strPath);
    const int nFd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (nFd < 0) {
        strError = u"cannot create the store "_s + strPath;
        return false;
    }
    ::close(nFd);
    return true;
}

} // namespace

std::optional<StoreDatabase> StoreDatabase::Open(const StoreLocation& location, QString& strError,
                                                 int nBusyMs) {
    const bool bPostgres = location.eKind == StoreLocation::Kind::Postgres;
    if (!bPostgres && !MakeOwnerOnly(location.strPath, strError))
        return std::nullopt;
    StoreDatabase store(
        QSqlDatabase::addDatabase(bPostgres ? u"QPSQL"_s : u"QSQLITE"_s, NewConnectionName()),
        bPostgres);
    QSqlDatabase& db = store.m_db;
    if (bPostgres) {
        db.setHostName(location.strHost);
        db.setPort(location.nPort);
        db.setUserName(location.strUser);
        db.setDatabaseName(location.strDatabase);
        // A peer that went silent is given up after seconds, not after TCP's minutes.
        db.setConnectOptions(u"connect_timeout=5;tcp_user_timeout=5000;keepalives_idle=5;"
                             "keepalives_interval=2;keepalives_count=2"_s);
    } else {
        db.setDatabaseName(location.strPath);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(nBusyMs));
    }
    if (!store.m_db.open()) {
        strError = u"cannot open the store: "_s + store.LastError();
        return std::nullopt;
    }
    try {
        if (!bPostgres) {
            store.Run(u"PRAGMA journal_mode=WAL"_s);
            store.Run(u"PRAGMA synchronous=FULL"_s);
        } else {
            store.Run(u"SET client_min_messages = warning"_s);
        }
    } catch (const SqlError& error) {
        strError = u"cannot set up the store: "_s + error.Text();
        return std::nullopt;
    }
    return store;
}

StoreDatabase::StoreDatabase(QSqlDatabase db, bool bPostgres)
    : m_db(std::move(db)), m_strName(m_db.connectionName()), m_bPostgres(bPostgres) {}

StoreDatabase::StoreDatabase(StoreDatabase&& other) noexcept
    : m_db(std::move(other.m_db)), m_strName(std::move(other.m_strName)),
      m_bPostgres(other.m_bPostgres) {
    other.m_strName.clear();
}

StoreDatabase::~StoreDatabase() {
    if (m_strName.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_strName);
}

QSqlQuery StoreDatabase::Run(const QString& strSql, const QVariantList& values) {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (values.isEmpty()) {
        if (!query.exec(strSql))
            throw SqlError(query.lastError().text() + u" in: "_s + strSql);
        return query;
    }
    if (!query.prepare(strSql))
        throw SqlError(query.lastError().text() + u" in: "_s + strSql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw SqlError(query.lastError().text() + u" in: "_s + strSql);
    return query;
}

QVariant StoreDatabase::Value(const QString& strSql, const QVariantList& values) {
    QSqlQuery query = Run(strSql, values);
    return query.next() ? query.value(0) : QVariant();
}

QString StoreDatabase::LastError() const {
    return m_db.lastError().text();
}

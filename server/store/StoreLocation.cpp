#include "server/store/StoreLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString BesideCatalog(const QString& strCatalogDir, const QString& strName) {
    return QDir::cleanPath(QFileInfo(strCatalogDir).absoluteFilePath() + u"/../"_s + strName);
}

std::optional<StoreLocation> ParsePostgres(const QString& strRest, QString& strError) {
    // user@host:port/db
    const qsizetype nAt = strRest.indexOf(u'@');
    const qsizetype nSlash = strRest.indexOf(u'/', nAt + 1);
    if (nAt <= 0 || nSlash < 0 || nSlash == strRest.size() - 1) {
        strError = u"--store postgresql://user@host:port/db: user, host and database are needed"_s;
        return std::nullopt;
    }
    StoreLocation location;
    location.eKind = StoreLocation::Kind::Postgres;
    const QString strUser = strRest.left(nAt);
    if (strUser.contains(u':')) {
        strError = u"--store must not hold the password: set PGPASSWORD or a password file"_s;
        return std::nullopt;
    }
    location.strUser = QUrl::fromPercentEncoding(strUser.toUtf8());
    QString strHostPort = strRest.mid(nAt + 1, nSlash - nAt - 1);
    const qsizetype nColon = strHostPort.lastIndexOf(u':');
    if (nColon >= 0) {
        bool bOk = false;
        location.nPort = strHostPort.mid(nColon + 1).toInt(&bOk);
        if (!bOk || location.nPort < 1 || location.nPort > 65535) {
            strError = u"--store: the port must be a number from 1 to 65535"_s;
            return std::nullopt;
        }
        strHostPort.truncate(nColon);
    }
    location.strHost = QUrl::fromPercentEncoding(strHostPort.toUtf8());
    location.strDatabase = QUrl::fromPercentEncoding(strRest.mid(nSlash + 1).toUtf8());
    if (location.strHost.isEmpty()) {
        strError = u"--store: the host is missing"_s;
        return std::nullopt;
    }
    return location;
}

} // namespace

std::optional<StoreLocation> ParseStoreLocation(const QString& strUrl, const QString& strCatalogDir,
                                                QString& strError) {
    StoreLocation location;
    if (strUrl.isEmpty()) {
        location.strPath = BesideCatalog(strCatalogDir, u"jovra-reports.db"_s);
        return location;
    }
    if (strUrl == u"off"_s) {
        location.eKind = StoreLocation::Kind::Off;
        return location;
    }
    if (strUrl.startsWith(u"sqlite:"_s) && strUrl.size() > 7) {
        location.strPath = QFileInfo(strUrl.mid(7)).absoluteFilePath();
        return location;
    }
    for (const QString& strScheme : {u"postgresql://"_s, u"postgres://"_s}) {
        if (strUrl.startsWith(strScheme))
            return ParsePostgres(strUrl.mid(strScheme.size()), strError);
    }
    strError = u"--store must be off, sqlite:PATH or postgresql://user@host:port/db"_s;
    return std::nullopt;
}

QString DefaultSpoolPath(const StoreLocation& location, const QString& strCatalogDir) {
    if (location.eKind == StoreLocation::Kind::Sqlite)
        return location.strPath + u".spool"_s;
    return BesideCatalog(strCatalogDir, u"jovra-reports.spool"_s);
}

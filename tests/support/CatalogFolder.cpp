/*
 * Writes a catalog's JSON files into a temporary directory: one file per game or tool, named by
 * its id, and single files for deletions, orders and the client. Everything goes through Write,
 * which replaces the whole file, so adding the same id again overwrites the earlier entry instead
 * of merging with it.
 */
#include "tests/support/CatalogFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

void CatalogFolder::AddGame(int nId, qint64 nTime, const QString& strTitle, QJsonObject extra) {
    // The named arguments go in after the caller's extra fields and replace equal keys there, so
    // extra cannot override time or title.
    extra.insert(u"time"_s, nTime);
    extra.insert(u"title"_s, strTitle.isEmpty() ? u"游戏%1"_s.arg(nId) : strTitle);
    Write(u"games/%1.json"_s.arg(nId), QJsonDocument(extra).toJson());
}

void CatalogFolder::AddTool(int nId, int nType, int nGameId, qint64 nTime, const QString& strTitle,
                            QJsonObject extra) {
    extra.insert(u"type"_s, nType);
    extra.insert(u"game"_s, nGameId);
    extra.insert(u"time"_s, nTime);
    extra.insert(u"title"_s, strTitle.isEmpty() ? u"工具%1"_s.arg(nId) : strTitle);
    Write(u"tools/%1.json"_s.arg(nId), QJsonDocument(extra).toJson());
}

void CatalogFolder::RemoveTool(int nId) {
    QFile::remove(m_dir.filePath(u"tools/%1.json"_s.arg(nId)));
}

void CatalogFolder::SetDeletions(const QJsonArray& deletions) {
    Write(u"deletions.json"_s, QJsonDocument(deletions).toJson());
}

void CatalogFolder::SetOrders(const QJsonArray& orders) {
    Write(u"order.json"_s, QJsonDocument(orders).toJson());
}

void CatalogFolder::SetClient(const QJsonObject& client) {
    Write(u"client.json"_s, QJsonDocument(client).toJson());
}

void CatalogFolder::Write(const QString& strRelative, const QByteArray& content) {
    const QString strPath = m_dir.filePath(strRelative);
    // Subfolders such as games/ appear only when a first file needs them.
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

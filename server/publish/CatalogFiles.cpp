#include "server/publish/CatalogFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

std::optional<QJsonDocument> ReadDocument(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    return error.error == QJsonParseError::NoError ? std::optional(document) : std::nullopt;
}

qint64 TimeOf(const QJsonValue& value, const char* pszKey) {
    return qint64(value.toObject()[QLatin1StringView(pszKey)].toDouble());
}

// Record files are read as they are, broken ones too, so that no stamp in them is passed over.
qint64 HighestInFolder(const QDir& dir, const QString& strFolder) {
    qint64 nHighest = 0;
    const QDir folder(dir.filePath(strFolder));
    for (const QString& strName : folder.entryList({u"*.json"_s}, QDir::Files)) {
        const std::optional<QJsonDocument> document = ReadDocument(folder.filePath(strName));
        if (document)
            nHighest = std::max(nHighest, TimeOf(document->object(), "time"));
    }
    return nHighest;
}

qint64 HighestInList(const QDir& dir, const QString& strName) {
    qint64 nHighest = 0;
    const std::optional<QJsonDocument> document = ReadDocument(dir.filePath(strName));
    for (const QJsonValue& item : document ? document->array() : QJsonArray())
        nHighest = std::max(nHighest, TimeOf(item, "time"));
    return nHighest;
}

} // namespace

std::optional<QJsonObject> ReadCatalogObject(const QString& strCatalogDir,
                                             const QString& strRelative) {
    const std::optional<QJsonDocument> document = ReadDocument(strCatalogDir + u'/' + strRelative);
    return document && document->isObject() ? std::optional(document->object()) : std::nullopt;
}

std::optional<QJsonArray> ReadCatalogList(const QString& strCatalogDir,
                                          const QString& strRelative) {
    if (!CatalogFileExists(strCatalogDir, strRelative))
        return QJsonArray();
    const std::optional<QJsonDocument> document = ReadDocument(strCatalogDir + u'/' + strRelative);
    return document && document->isArray() ? std::optional(document->array()) : std::nullopt;
}

bool CatalogFileExists(const QString& strCatalogDir, const QString& strRelative) {
    return QFileInfo::exists(strCatalogDir + u'/' + strRelative);
}

QByteArray CatalogJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray CatalogJson(const QJsonArray& list) {
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

QString GameFile(int nId) {
    return u"games/%1.json"_s.arg(nId);
}

QString ToolFile(int nId) {
    return u"tools/%1.json"_s.arg(nId);
}

std::optional<qint64> NextStamp(const QString& strCatalogDir, qint64 nNow) {
    const QDir dir(strCatalogDir);
    qint64 nHighest =
        std::max({HighestInFolder(dir, u"games"_s), HighestInFolder(dir, u"tools"_s),
                  HighestInList(dir, u"deletions.json"_s), HighestInList(dir, u"order.json"_s)});
    const std::optional<QJsonDocument> client = ReadDocument(dir.filePath(u"client.json"_s));
    if (client) {
        nHighest = std::max({nHighest, TimeOf(client->object(), "sertime"),
                             TimeOf(client->object()[u"previous"], "sertime")});
    }
    const qint64 nStamp = std::max(nHighest + 1, nNow);
    return nStamp <= std::numeric_limits<qint32>::max() ? std::optional(nStamp) : std::nullopt;
}

#include "server/catalog/CatalogLoader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The desktop stores stamps with "%d".
constexpr qint64 kLastTime = std::numeric_limits<qint32>::max();
constexpr int kLowestGameId = 1000;
constexpr int kHighestToolId = 100000;

class Reader {
public:
    explicit Reader(const QString& strDir) : m_dir(strDir) {}

    std::optional<QJsonValue> ReadFile(const QString& strName, bool bOptional) {
        QFile file(m_dir.filePath(strName));
        if (!file.exists() && bOptional)
            return std::nullopt;
        if (!file.open(QIODevice::ReadOnly)) {
            Problem(strName, u"cannot be read"_s);
            return std::nullopt;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError) {
            Problem(strName, u"is no valid JSON: "_s + error.errorString());
            return std::nullopt;
        }
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }

    QStringList JsonFiles(const QString& strFolder) const {
        QStringList names;
        const QStringList entries =
            QDir(m_dir.filePath(strFolder)).entryList({u"*.json"_s}, QDir::Files, QDir::Name);
        for (const QString& strEntry : entries)
            names << strFolder + u'/' + strEntry;
        return names;
    }

    void Problem(const QString& strWhere, const QString& strWhat) {
        m_problems << strWhere + u' ' + strWhat;
    }

    QStringList TakeProblems() { return std::move(m_problems); }

private:
    QDir m_dir;
    QStringList m_problems;
};

std::optional<qint64> WholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double dValue = value.toDouble();
    // Beyond 2^53 a double holds no exact whole number any more.
    if (!(std::abs(dValue) <= 9.0e15) || dValue != std::trunc(dValue))
        return std::nullopt;
    return qint64(dValue);
}

std::optional<qint64> InRange(const QJsonValue& value, qint64 nLow, qint64 nHigh) {
    const std::optional<qint64> n = WholeNumber(value);
    return n && *n >= nLow && *n <= nHigh ? n : std::nullopt;
}

// The id a record file is named after, written without leading zeros: "games/1001.json" gives
// 1001. So no two files name one id.
std::optional<qint64> IdFromName(const QString& strName) {
    const QString strBase = QFileInfo(strName).completeBaseName();
    bool bOk = false;
    const qint64 nId = strBase.toLongLong(&bOk);
    return bOk && QString::number(nId) == strBase ? std::optional(nId) : std::nullopt;
}

bool IsFixedEntryId(qint64 nId) {
    const qint64 nRest = nId % 100;
    return nRest == 11 || nRest == 22 || nRest == 33 || nRest == 44;
}

void ReadGames(Reader& reader, CatalogSnapshot& snapshot) {
    for (const QString& strName : reader.JsonFiles(u"games"_s)) {
        const std::optional<QJsonValue> value = reader.ReadFile(strName, false);
        if (!value)
            continue;
        const QJsonObject object = value->toObject();
        const std::optional<qint64> nId = IdFromName(strName);
        const std::optional<qint64> nTime = InRange(object[u"time"], 1, kLastTime);
        if (!nId || *nId < kLowestGameId || *nId > std::numeric_limits<qint32>::max()) {
            reader.Problem(strName, u"must be named after a game id of 1000 or more"_s);
        } else if (!nTime) {
            reader.Problem(strName, u"needs a time from 1 to 2147483647"_s);
        } else {
            snapshot.games.append({int(*nId), object[u"title"].toString(),
                                   object[u"info"].toString(), object[u"exe"].toString(),
                                   object[u"download"].toString(), object[u"showweb"].toString(),
                                   object[u"site"].toString(), object[u"icon"].toString(), *nTime});
        }
    }
}

void ReadTools(Reader& reader, CatalogSnapshot& snapshot) {
    for (const QString& strName : reader.JsonFiles(u"tools"_s)) {
        const std::optional<QJsonValue> value = reader.ReadFile(strName, false);
        if (!value)
            continue;
        const QJsonObject object = value->toObject();
        const std::optional<qint64> nId = IdFromName(strName);
        const std::optional<qint64> nType = InRange(object[u"type"], 187, 192);
        const std::optional<qint64> nGame =
            InRange(object[u"game"].isUndefined() ? QJsonValue(0) : object[u"game"], 0,
                    std::numeric_limits<qint32>::max());
        const std::optional<qint64> nTime = InRange(object[u"time"], 1, kLastTime);
        if (!nId || *nId < 1 || *nId > kHighestToolId) {
            reader.Problem(strName, u"must be named after a tool id from 1 to 100000"_s);
        } else if (IsFixedEntryId(*nId)) {
            reader.Problem(strName, u"has an id ending in 11, 22, 33 or 44, which the desktop runs "
                                    "as a game's fixed entry"_s);
        } else if (!nType) {
            reader.Problem(strName, u"needs a type from 187 to 192"_s);
        } else if (!nGame) {
            reader.Problem(strName, u"needs a game id, or 0 for a general tool"_s);
        } else if (*nGame != 0 && !snapshot.FindGame(int(*nGame))) {
            reader.Problem(strName, u"belongs to a game the catalog does not hold"_s);
        } else if (!nTime) {
            reader.Problem(strName, u"needs a time from 1 to 2147483647"_s);
        } else {
            snapshot.tools.append(
                {int(*nId), int(*nType), int(*nGame), object[u"title"].toString(),
                 object[u"version"].toString(), int(WholeNumber(object[u"scale"]).value_or(0)),
                 object[u"info"].toString(), object[u"url"].toString(), object[u"exe"].toString(),
                 object[u"icon"].toString(), object[u"note"].toString(), *nTime});
        }
    }
}

QList<int> IdList(Reader& reader, const QString& strWhere, const QJsonValue& value) {
    QList<int> ids;
    for (const QJsonValue& item : value.toArray()) {
        const std::optional<qint64> nId = InRange(item, 1, std::numeric_limits<qint32>::max());
        if (nId)
            ids << int(*nId);
        else
            reader.Problem(strWhere, u"lists an id that is no positive whole number"_s);
    }
    return ids;
}

void ReadDeletions(Reader& reader, CatalogSnapshot& snapshot) {
    const QString strName = u"deletions.json"_s;
    const std::optional<QJsonValue> value = reader.ReadFile(strName, true);
    if (!value)
        return;
    for (const QJsonValue& item : value->toArray()) {
        const QJsonObject object = item.toObject();
        const std::optional<qint64> nTime = InRange(object[u"time"], 1, kLastTime);
        if (!nTime) {
            reader.Problem(strName, u"has a deletion without a time from 1 to 2147483647"_s);
            continue;
        }
        snapshot.deletions.append({*nTime, IdList(reader, strName, object[u"games"]),
                                   IdList(reader, strName, object[u"tools"])});
    }
}

void ReadOrders(Reader& reader, CatalogSnapshot& snapshot) {
    const QString strName = u"order.json"_s;
    const std::optional<QJsonValue> value = reader.ReadFile(strName, true);
    if (!value)
        return;
    for (const QJsonValue& item : value->toArray()) {
        const QJsonObject object = item.toObject();
        const std::optional<qint64> nTime = InRange(object[u"time"], 1, kLastTime);
        if (!nTime) {
            reader.Problem(strName, u"has an order change without a time from 1 to 2147483647"_s);
            continue;
        }
        OrderChange change{*nTime, {}};
        for (const QJsonValue& move : object[u"moves"].toArray()) {
            const std::optional<qint64> nGame =
                InRange(move[u"game"], 1, std::numeric_limits<qint32>::max());
            const std::optional<qint64> nPosition = InRange(move[u"position"], 1, 99);
            if (nGame && nPosition)
                change.moves.append({int(*nGame), int(*nPosition)});
            else
                reader.Problem(strName, u"has a move without a game id or a position 1 to 99"_s);
        }
        snapshot.orders.append(change);
    }
}

void ReadClient(Reader& reader, CatalogSnapshot& snapshot) {
    const QString strName = u"client.json"_s;
    const std::optional<QJsonValue> value = reader.ReadFile(strName, true);
    if (!value)
        return;
    const QJsonObject object = value->toObject();
    const std::optional<qint64> nSerTime =
        InRange(object[u"sertime"], 1, std::numeric_limits<qint64>::max() / 2);
    const QString strPackage = object[u"package"].toString();
    if (!nSerTime || strPackage.isEmpty()) {
        reader.Problem(strName, u"needs a sertime above 0 and a package"_s);
        return;
    }
    ClientRollout rollout;
    if (object.contains(u"rollout")) {
        const std::optional<qint64> nPercent = InRange(object[u"rollout"], 0, 100);
        if (!nPercent) {
            reader.Problem(strName, u"needs a rollout from 0 to 100"_s);
            return;
        }
        rollout.nPercent = int(*nPercent);
    }
    rollout.bHalted = object[u"halted"].toBool();
    rollout.strHaltReason = object[u"halt_reason"].toString();
    rollout.nResumedAt = WholeNumber(object[u"resumed_at"]).value_or(0);
    const QJsonObject previous = object[u"previous"].toObject();
    if (!previous.isEmpty()) {
        const std::optional<qint64> nPreviousSerTime =
            InRange(previous[u"sertime"], 1, *nSerTime - 1);
        const QString strPreviousPackage = previous[u"package"].toString();
        if (!nPreviousSerTime || strPreviousPackage.isEmpty()) {
            reader.Problem(strName,
                           u"needs a previous client with a lower sertime and a package"_s);
            return;
        }
        rollout.previous =
            ClientRelease{previous[u"version"].toString(), *nPreviousSerTime, strPreviousPackage};
    }
    snapshot.client = ClientRelease{object[u"version"].toString(), *nSerTime, strPackage};
    snapshot.rollout = rollout;
}

// A record that a later deletion removes is gone; keeping its file is an operator's slip.
void DropDeleted(Reader& reader, CatalogSnapshot& snapshot) {
    const auto deletedLater = [&snapshot](qint64 nTime, int nId,
                                          QList<int> CatalogDeletion::*pIds) {
        return std::any_of(snapshot.deletions.begin(), snapshot.deletions.end(),
                           [&](const CatalogDeletion& deletion) {
                               return deletion.nTime > nTime && (deletion.*pIds).contains(nId);
                           });
    };
    snapshot.games.removeIf([&](const CatalogGame& game) {
        if (!deletedLater(game.nTime, game.nId, &CatalogDeletion::games))
            return false;
        reader.Problem(u"games/%1.json"_s.arg(game.nId), u"is removed by a later deletion"_s);
        return true;
    });
    snapshot.tools.removeIf([&](const CatalogTool& tool) {
        if (!deletedLater(tool.nTime, tool.nId, &CatalogDeletion::tools))
            return false;
        reader.Problem(u"tools/%1.json"_s.arg(tool.nId), u"is removed by a later deletion"_s);
        return true;
    });
}

} // namespace

CatalogSnapshot LoadCatalog(const QString& strDir) {
    Reader reader(strDir);
    CatalogSnapshot snapshot;
    ReadGames(reader, snapshot);
    ReadTools(reader, snapshot);
    ReadDeletions(reader, snapshot);
    DropDeleted(reader, snapshot);
    ReadOrders(reader, snapshot);
    ReadClient(reader, snapshot);
    snapshot.problems = reader.TakeProblems();
    return snapshot;
}

#include "server/CatalogReply.h"

#include "common/net/ReportFraming.h"
#include "common/platform/CodePage.h"
#include "server/ReplyText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Room for the three leading fields of the reply, whatever numbers they carry.
constexpr qsizetype kLeadRoom = 40;
constexpr qsizetype kTimeColumn = 14;
const QString kDeleteMarker = u"4567"_s;
const QString kGameType = u"186"_s;

// Deletions go first, then games, then their tools: the desktop drops a tool of a game it does
// not know yet. The loader keeps no record that a later deletion removes.
enum class Kind { Deletion, Game, Tool };

struct Outgoing {
    qint64 nTime = 0;
    Kind eKind = Kind::Deletion;
    int nId = 0;
    int nNewGameId = 0; // a tool's game that the client does not have yet
    QStringList fields;
    qsizetype nBytes = 0; // on the wire, with the separator ahead of it

    bool operator<(const Outgoing& other) const {
        return std::tie(nTime, eKind, nId) < std::tie(other.nTime, other.eKind, other.nId);
    }
};

// The desktop ignores a delete list shorter than 5 characters, so ids are padded to 5 digits.
QString DeleteList(const QList<int>& ids) {
    QStringList texts;
    for (const int nId : ids)
        texts << QString::number(nId).rightJustified(5, u'0');
    return texts.join(u',');
}

QStringList DeletionFields(const CatalogDeletion& deletion) {
    return {kDeleteMarker, DeleteList(deletion.games), DeleteList(deletion.tools),
            QString::number(deletion.nTime), u"0"_s};
}

QStringList GameFields(const CatalogGame& game, const QString& strBase) {
    const QString strId = QString::number(game.nId);
    return {u"1"_s,
            kGameType,
            strId,
            strId,
            WireText(game.strTitle),
            QString(),
            u"0"_s,
            WireText(game.strInfo),
            WireText(ResolveAddress(strBase, game.strDownload)),
            WireText(game.strExeName),
            WireText(ResolveAddress(strBase, game.strIcon)),
            WireText(ResolveAddress(strBase, game.strSite)),
            WireText(ResolveAddress(strBase, game.strShowWeb)),
            QString(),
            QString::number(game.nTime)};
}

QStringList ToolFields(const CatalogTool& tool, const QString& strBase) {
    return {u"1"_s,
            QString::number(tool.nType),
            QString::number(tool.nGameId),
            QString::number(tool.nId),
            WireText(tool.strTitle),
            WireText(tool.strVersion),
            QString::number(tool.nScale),
            WireText(tool.strInfo),
            WireText(ResolveAddress(strBase, tool.strUrl)),
            WireText(tool.strExeName),
            WireText(ResolveAddress(strBase, tool.strIcon)),
            QString(),
            QString(),
            WireText(tool.strNote),
            QString::number(tool.nTime)};
}

QList<Outgoing> NewerRecords(const CatalogSnapshot& snapshot, qint64 nLastTime,
                             const QString& strBase) {
    QList<Outgoing> records;
    for (qsizetype i = 0; i < snapshot.deletions.size(); ++i) {
        const CatalogDeletion& deletion = snapshot.deletions[i];
        if (deletion.nTime > nLastTime)
            records.append({deletion.nTime, Kind::Deletion, int(i), 0, DeletionFields(deletion)});
    }
    for (const CatalogGame& game : snapshot.games) {
        if (game.nTime > nLastTime)
            records.append({game.nTime, Kind::Game, game.nId, 0, GameFields(game, strBase)});
    }
    for (const CatalogTool& tool : snapshot.tools) {
        if (tool.nTime <= nLastTime)
            continue;
        const CatalogGame* pGame = snapshot.FindGame(tool.nGameId);
        const bool bNewGame = pGame && pGame->nTime > nLastTime;
        records.append({tool.nTime, Kind::Tool, tool.nId, bNewGame ? tool.nGameId : 0,
                        ToolFields(tool, strBase)});
    }
    std::sort(records.begin(), records.end());
    return records;
}

// How many records, oldest first, one reply takes: the longest run that ends between two times
// and fits in nRoom bytes together with an early copy of every new game whose tools it holds and
// which it does not hold itself.
qsizetype RecordsThatFit(const QList<Outgoing>& records, const QHash<int, qsizetype>& gameRecords,
                         qsizetype nRoom) {
    qsizetype nFit = 0;
    qsizetype nBytes = 0;
    QSet<int> neededGames;
    for (qsizetype i = 0; i < records.size(); ++i) {
        nBytes += records[i].nBytes;
        if (records[i].nNewGameId != 0)
            neededGames.insert(records[i].nNewGameId);
        if (i + 1 < records.size() && records[i + 1].nTime == records[i].nTime)
            continue;
        qsizetype nEarly = 0;
        for (const int nGameId : std::as_const(neededGames)) {
            const qsizetype nGame = gameRecords.value(nGameId);
            if (nGame > i)
                nEarly += records[nGame].nBytes;
        }
        if (nBytes + nEarly > nRoom)
            break;
        nFit = i + 1;
    }
    return nFit;
}

// The new games that the first nSent records need and do not hold, in the order of their ids.
QList<int> EarlyGames(const QList<Outgoing>& records, qsizetype nSent,
                      const QHash<int, qsizetype>& gameRecords) {
    QList<int> games;
    for (qsizetype i = 0; i < nSent; ++i) {
        const int nGameId = records[i].nNewGameId;
        if (nGameId != 0 && gameRecords.value(nGameId) >= nSent && !games.contains(nGameId))
            games << nGameId;
    }
    std::sort(games.begin(), games.end());
    return games;
}

} // namespace

CatalogReply BuildCatalogReply(const CatalogSnapshot& snapshot, qint64 nLastTime,
                               const QString& strBase, const QString& strCodePage,
                               qsizetype nLimit) {
    QList<Outgoing> records = NewerRecords(snapshot, nLastTime, strBase);
    QHash<int, qsizetype> gameRecords;
    for (qsizetype i = 0; i < records.size(); ++i) {
        records[i].nBytes = ToCodePage(JoinFields(records[i].fields), strCodePage).size() + 1;
        if (records[i].eKind == Kind::Game)
            gameRecords.insert(records[i].nId, i);
    }
    const qsizetype nSent = RecordsThatFit(records, gameRecords, nLimit - 1 - kLeadRoom);

    CatalogReply reply;
    reply.nLeft = int(records.size() - nSent);
    reply.nStamp = nSent > 0 ? records[nSent - 1].nTime : nLastTime;
    QList<Outgoing> sent = records.first(nSent);
    // An early copy carries the reply's newest time, so that the game itself still comes later.
    for (const int nGameId : EarlyGames(records, nSent, gameRecords)) {
        Outgoing copy = records[gameRecords.value(nGameId)];
        copy.fields[kTimeColumn] = QString::number(reply.nStamp);
        sent << copy;
    }
    std::stable_sort(sent.begin(), sent.end(),
                     [](const Outgoing& a, const Outgoing& b) { return a.eKind < b.eKind; });
    reply.nRecords = int(sent.size());

    reply.strText =
        JoinFields({u"^3"_s, QString::number(reply.nRecords), QString::number(reply.nStamp)});
    for (qsizetype i = 0; i < sent.size(); ++i)
        reply.strText += (i == 0 ? DC1 : DC2) + JoinFields(sent[i].fields);
    return reply;
}

#include "server/replies/CatalogReply.h"

#include "common/net/CatalogReplyLayout.h"
#include "common/platform/CodePage.h"
#include "server/replies/ReplyText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace {

// Room for the three leading fields of the reply, whatever numbers they carry.
constexpr qsizetype kLeadRoom = 40;

// Deletions go first, then games, then their tools: the desktop drops a tool of a game it does
// not know yet. The loader keeps no record that a later deletion removes.
enum class Kind { Deletion, Game, Tool };

struct Outgoing {
    qint64 nTime = 0;
    Kind eKind = Kind::Deletion;
    int nId = 0;
    int nNewGameId = 0; // a tool's game that the client does not have yet
    CatalogRecord record;
    qsizetype nBytes = 0; // on the wire, with the separator ahead of it

    bool operator<(const Outgoing& other) const {
        return std::tie(nTime, eKind, nId) < std::tie(other.nTime, other.eKind, other.nId);
    }
};

CatalogDeleteRecord DeletionRecord(const CatalogDeletion& deletion) {
    return {deletion.games, deletion.tools, deletion.nTime};
}

CatalogAddRecord GameRecord(const CatalogGame& game, const QString& strBase) {
    CatalogAddRecord record;
    record.bGame = true;
    record.nGameId = game.nId;
    record.nId = game.nId;
    record.strTitle = WireText(game.strTitle);
    record.strInfo = WireText(game.strInfo);
    record.strUrl = WireText(ResolveAddress(strBase, game.strDownload));
    record.strExeName = WireText(game.strExeName);
    record.strPngUrl = WireText(ResolveAddress(strBase, game.strIcon));
    record.strSite = WireText(ResolveAddress(strBase, game.strSite));
    record.strShowWeb = WireText(ResolveAddress(strBase, game.strShowWeb));
    record.nTime = game.nTime;
    return record;
}

CatalogAddRecord ToolRecord(const CatalogTool& tool, const QString& strBase) {
    CatalogAddRecord record;
    record.nType = tool.nType;
    record.nGameId = tool.nGameId;
    record.nId = tool.nId;
    record.strTitle = WireText(tool.strTitle);
    record.strVersion = WireText(tool.strVersion);
    record.nScale = tool.nScale;
    record.strInfo = WireText(tool.strInfo);
    record.strUrl = WireText(ResolveAddress(strBase, tool.strUrl));
    record.strExeName = WireText(tool.strExeName);
    record.strPngUrl = WireText(ResolveAddress(strBase, tool.strIcon));
    record.strNote = WireText(tool.strNote);
    record.nTime = tool.nTime;
    return record;
}

QList<Outgoing> NewerRecords(const CatalogSnapshot& snapshot, qint64 nLastTime,
                             const QString& strBase) {
    QList<Outgoing> records;
    for (qsizetype i = 0; i < snapshot.deletions.size(); ++i) {
        const CatalogDeletion& deletion = snapshot.deletions[i];
        if (deletion.nTime > nLastTime)
            records.append({deletion.nTime, Kind::Deletion, int(i), 0, DeletionRecord(deletion)});
    }
    for (const CatalogGame& game : snapshot.games) {
        if (game.nTime > nLastTime)
            records.append({game.nTime, Kind::Game, game.nId, 0, GameRecord(game, strBase)});
    }
    for (const CatalogTool& tool : snapshot.tools) {
        if (tool.nTime <= nLastTime)
            continue;
        const CatalogGame* pGame = snapshot.FindGame(tool.nGameId);
        const bool bNewGame = pGame && pGame->nTime > nLastTime;
        records.append({tool.nTime, Kind::Tool, tool.nId, bNewGame ? tool.nGameId : 0,
                        ToolRecord(tool, strBase)});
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
        records[i].nBytes =
            ToCodePage(WriteCatalogRecord(records[i].record), strCodePage).size() + 1;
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
        std::get<CatalogAddRecord>(copy.record).nTime = reply.nStamp;
        sent << copy;
    }
    std::stable_sort(sent.begin(), sent.end(),
                     [](const Outgoing& a, const Outgoing& b) { return a.eKind < b.eKind; });
    reply.nRecords = int(sent.size());

    CatalogReplyValues values{reply.nStamp, {}};
    for (const Outgoing& outgoing : std::as_const(sent))
        values.records << outgoing.record;
    reply.strText = WriteCatalogReply(values);
    return reply;
}

#include "desk/serverlink/CatalogReplyApply.h"

#include "common/net/CatalogReplyLayout.h"
#include "common/net/ReplyNumbers.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/serverlink/SyncHold.h"

#include <QFile>
#include <QStringBuilder>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// An icon whose name is this long or longer is not fetched.
constexpr qsizetype GAME_ICON_NAME_LIMIT = 20;
constexpr int TOOL_TYPE_ICON_FIRST = 191;
constexpr int TOOL_TYPE_ICON_LAST = 192;

// The time a record raises "lasttime" to.
quint32 RecordTime(const CatalogRecord& record) {
    if (const auto* pAdd = std::get_if<CatalogAddRecord>(&record))
        return quint32(pAdd->nTime);
    return quint32(std::get<CatalogDeleteRecord>(record).nStamp);
}

// The part of an icon address after its last "/", or the whole address.
QString IconName(const QString& strUrl) {
    // Without a "/" lastIndexOf() gives -1 and mid(0) keeps everything; an address ending in "/"
    // gives an empty name.
    return strUrl.mid(strUrl.lastIndexOf(u'/') + 1);
}

// A name from the server that becomes a file name must stay one: nothing that leads elsewhere.
bool IsPlainName(const QString& strName) {
    if (strName.isEmpty() || strName == u"." || strName == u"..")
        return false;
    // Both separators are refused whatever the platform, and so are control characters.
    return std::none_of(strName.cbegin(), strName.cend(),
                        [](QChar ch) { return ch == u'/' || ch == u'\\' || ch.unicode() < 0x20; });
}

// Ids name files (icons, tool folders, packages): a tool's id must be a plain decimal number in
// range as it was received; a game's, read as a number, must be in range.
bool HasUsableId(const CatalogAddRecord& record) {
    if (record.bGame)
        return record.nGameId > 0;
    return ReadPlainId(record.strIdText) == record.nId;
}

class CReplyApplier {
public:
    CReplyApplier(CCatalog& catalog, const IconFetcher& fnFetchIcon, CSyncHold& hold)
        : m_catalog(catalog), m_strAppDir(catalog.AppDir()), m_fnFetchIcon(fnFetchIcon),
          m_hold(hold) {}

    void Apply(const CatalogRecord& record) {
        if (const auto* pAdd = std::get_if<CatalogAddRecord>(&record)) {
            if (!HasUsableId(*pAdd))
                return;
            m_hold.Hold(true);
            if (pAdd->bGame)
                PutGame(*pAdd);
            else
                PutTool(*pAdd);
            return;
        }
        m_hold.Hold(false);
        Delete(std::get<CatalogDeleteRecord>(record));
    }

private:
    void PutGame(const CatalogAddRecord& record) {
        CNetGame game;
        game.m_nGameId = record.nGameId;
        game.m_strTitle = record.strTitle;
        game.m_strInfo = record.strInfo;
        game.m_strDownUrl = record.strUrl;
        game.m_strExeName = record.strExeName;
        game.m_strPngUrl = record.strPngUrl;
        game.m_strSite = record.strSite;
        game.m_strShowWeb = record.strShowWeb;
        game.m_nTime = int(record.nTime);
        game.m_strIconPath = IconName(game.m_strPngUrl);
        // A name of 19 characters is fetched, one of 20 is not. The name is only measured here:
        // the file's path is built from the game's id.
        if (!game.m_strPngUrl.isEmpty() && game.m_strIconPath.size() < GAME_ICON_NAME_LIMIT) {
            const QString strPath = GameIconPath(m_strAppDir, game.m_nGameId);
            // A failed download leaves the game without its icon, so it is not loaded.
            QFile::remove(strPath);
            Fetch(game.m_strPngUrl, strPath);
        }
        m_catalog.PutNetGame(std::move(game), 1000);
    }

    void PutTool(const CatalogAddRecord& record) {
        CGameTool tool;
        tool.m_nType = record.nType;
        tool.m_nGameId = record.nGameId;
        tool.m_nId = record.nId;
        tool.m_strTitle = record.strTitle;
        tool.m_strVersion = record.strVersion;
        tool.m_nScale = record.nScale;
        tool.m_strInfo = record.strInfo;
        tool.m_strUrl = record.strUrl;
        tool.m_strExeName = record.strExeName;
        tool.m_strPngUrl = record.strPngUrl;
        tool.m_nTime = int(record.nTime);
        tool.m_strIconPath = IconName(tool.m_strPngUrl);
        // Stored whatever its type; the checks below decide only about the icon.
        m_catalog.PutTool(tool.m_nGameId, tool);

        // Only types 191 and 192 get an icon. The id's text becomes the file name, so it must pass
        // IsPlainName() first.
        if (tool.m_nType < TOOL_TYPE_ICON_FIRST || tool.m_nType > TOOL_TYPE_ICON_LAST ||
            tool.m_strPngUrl.isEmpty() || !IsPlainName(record.strIdText))
            return;
        Fetch(tool.m_strPngUrl, m_strAppDir % "ToolIcon/"_L1 % record.strIdText % ".png"_L1);
    }

    void Delete(const CatalogDeleteRecord& record) {
        // Looks under game id 0 first and then under the game that owns the tool; an id found in
        // neither place is passed over.
        for (const int nToolId : record.tools) {
            if (m_catalog.RemoveTool(0, nToolId))
                continue;
            if (const auto owner = m_catalog.FindToolOwner(nToolId))
                m_catalog.RemoveTool(owner->m_nGameId, nToolId);
        }
        for (const int nGameId : record.games)
            m_catalog.RemoveNetGame(nGameId);
        // Raised after the removals, even if none of them found anything.
        m_catalog.RaiseLastTime(int(record.nStamp));
    }

    void Fetch(const QString& strUrl, const QString& strPath) {
        if (m_fnFetchIcon)
            m_fnFetchIcon(strUrl, strPath);
    }

    CCatalog& m_catalog;
    const QString m_strAppDir;
    const IconFetcher& m_fnFetchIcon;
    CSyncHold& m_hold;
};

} // namespace

int ApplyCatalogReply(CCatalog& catalog, const QString& strReply, const IconFetcher& fnFetchIcon,
                      CSyncHold& hold, bool bCut) {
    const CatalogReplyValues reply = ReadCatalogReply(strReply, bCut);
    std::optional<quint32> optSkippedTime;
    // More records of the newest time may lie beyond the cut, so that whole group is skipped:
    // times 5, 7, 7 apply only the 5. If all share one time, nothing is applied and the result is
    // 0.
    if (bCut) {
        // An empty optional compares below any value, so the first record sets the maximum.
        for (const CatalogRecord& record : reply.records)
            optSkippedTime = std::max(optSkippedTime, std::optional(RecordTime(record)));
    }

    CReplyApplier applier(catalog, fnFetchIcon, hold);
    const CCatalogBatch batch(catalog);
    int nHandled = 0;
    for (const CatalogRecord& record : reply.records) {
        if (optSkippedTime && RecordTime(record) == *optSkippedTime)
            continue;
        applier.Apply(record);
        ++nHandled;
    }
    return nHandled;
}

#include "desk/serverlink/CatalogReplyApply.h"

#include "common/net/ReportFraming.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/serverlink/SyncHold.h"
#include "desk/serverlink/SyncNumbers.h"

#include <QFile>
#include <QStringBuilder>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype LEADING_FIELDS = 3;
// More fields than this make an add/update record; exactly base + 5 a delete record.
constexpr qsizetype ADD_RECORD_MIN_FIELDS = 9;
constexpr qsizetype DELETE_RECORD_FIELDS = 5;
// A delete list shorter than this is ignored.
constexpr qsizetype DELETE_LIST_MIN_LENGTH = 5;
// An icon whose name is this long or longer is not fetched.
constexpr qsizetype GAME_ICON_NAME_LIMIT = 20;
constexpr int TOOL_TYPE_ICON_FIRST = 191;
constexpr int TOOL_TYPE_ICON_LAST = 192;
const QString GAME_TYPE = u"186"_s;
const QString DELETE_MARKER = u"4567"_s;

enum Column {
    COL_MARKER = 0,
    COL_TYPE = 1,
    COL_GAMEID = 2,
    COL_ID = 3,
    COL_TITLE = 4,
    COL_VERSION = 5,
    COL_SCALE = 6,
    COL_INFO = 7,
    COL_URL = 8,
    COL_EXENAME = 9,
    COL_PNG = 10,
    COL_SITE = 11,
    COL_SHOWWEB = 12,
    COL_TIME = 14,
    // Delete records.
    COL_DELETE_GAMES = 1,
    COL_DELETE_TOOLS = 2,
    COL_DELETE_STAMP = 3,
};

// One record's fields as columns; a column the record lacks reads as empty.
class CRecord {
public:
    CRecord(QStringList fields, qsizetype nBase) : m_fields(std::move(fields)), m_nBase(nBase) {}

    QString Text(int nColumn) const { return m_fields.value(m_nBase + nColumn); }
    int Number(int nColumn) const { return ReadNumber(Text(nColumn)); }
    qsizetype Columns() const { return m_fields.size() - m_nBase; }
    qsizetype Fields() const { return m_fields.size(); }
    bool IsAddRecord() const { return Fields() >= ADD_RECORD_MIN_FIELDS; }
    bool IsDeleteRecord() const { return !IsAddRecord() && Columns() == DELETE_RECORD_FIELDS; }
    // The time the record raises "lasttime" to; none for records that are ignored.
    std::optional<quint32> Time() const {
        if (IsAddRecord())
            return quint32(Number(COL_TIME));
        if (IsDeleteRecord())
            return quint32(Number(COL_DELETE_STAMP));
        return std::nullopt;
    }

private:
    QStringList m_fields;
    qsizetype m_nBase;
};

// The part of an icon address after its last "/", or the whole address.
QString IconName(const QString& strUrl) {
    return strUrl.mid(strUrl.lastIndexOf(u'/') + 1);
}

// A name from the server that becomes a file name must stay one: nothing that leads elsewhere.
bool IsPlainName(const QString& strName) {
    if (strName.isEmpty() || strName == u"." || strName == u"..")
        return false;
    return std::none_of(strName.cbegin(), strName.cend(),
                        [](QChar ch) { return ch == u'/' || ch == u'\\' || ch.unicode() < 0x20; });
}

class CReplyApplier {
public:
    CReplyApplier(CCatalog& catalog, const IconFetcher& fnFetchIcon, CSyncHold& hold)
        : m_catalog(catalog), m_strAppDir(catalog.AppDir()), m_fnFetchIcon(fnFetchIcon),
          m_hold(hold) {}

    bool Apply(const CRecord& record) {
        if (record.IsAddRecord()) {
            m_hold.Hold(true);
            if (record.Text(COL_TYPE) == GAME_TYPE)
                PutGame(record);
            else
                PutTool(record);
            return true;
        }
        if (record.IsDeleteRecord()) {
            m_hold.Hold(false);
            Delete(record);
            return true;
        }
        return false;
    }

private:
    void PutGame(const CRecord& record) {
        CNetGame game;
        game.m_nGameId = record.Number(COL_GAMEID);
        game.m_strTitle = record.Text(COL_TITLE);
        game.m_strInfo = record.Text(COL_INFO);
        game.m_strDownUrl = record.Text(COL_URL);
        game.m_strExeName = record.Text(COL_EXENAME);
        game.m_strPngUrl = record.Text(COL_PNG);
        game.m_strSite = record.Text(COL_SITE);
        game.m_strShowWeb = record.Text(COL_SHOWWEB);
        game.m_nTime = record.Number(COL_TIME);
        game.m_strIconPath = IconName(game.m_strPngUrl);
        if (!game.m_strPngUrl.isEmpty() && game.m_strIconPath.size() < GAME_ICON_NAME_LIMIT) {
            const QString strPath = GameIconPath(m_strAppDir, game.m_nGameId);
            // A failed download leaves the game without its icon, so it is not loaded.
            QFile::remove(strPath);
            Fetch(game.m_strPngUrl, strPath);
        }
        m_catalog.PutNetGame(std::move(game), 1000);
    }

    void PutTool(const CRecord& record) {
        CGameTool tool;
        tool.m_nType = record.Number(COL_TYPE);
        tool.m_nGameId = record.Number(COL_GAMEID);
        tool.m_nId = record.Number(COL_ID);
        tool.m_strTitle = record.Text(COL_TITLE);
        tool.m_strVersion = record.Text(COL_VERSION);
        tool.m_nScale = record.Number(COL_SCALE);
        tool.m_strInfo = record.Text(COL_INFO);
        tool.m_strUrl = record.Text(COL_URL);
        tool.m_strExeName = record.Text(COL_EXENAME);
        tool.m_strPngUrl = record.Text(COL_PNG);
        tool.m_nTime = record.Number(COL_TIME);
        tool.m_strIconPath = IconName(tool.m_strPngUrl);
        m_catalog.PutTool(tool.m_nGameId, tool);

        const QString strIconName = record.Text(COL_ID);
        if (tool.m_nType < TOOL_TYPE_ICON_FIRST || tool.m_nType > TOOL_TYPE_ICON_LAST ||
            tool.m_strPngUrl.isEmpty() || !IsPlainName(strIconName))
            return;
        Fetch(tool.m_strPngUrl, m_strAppDir % "ToolIcon/"_L1 % strIconName % ".png"_L1);
    }

    void Delete(const CRecord& record) {
        if (record.Text(COL_MARKER).contains(DELETE_MARKER)) {
            for (const int nToolId : DeleteList(record.Text(COL_DELETE_TOOLS))) {
                if (m_catalog.RemoveTool(0, nToolId))
                    continue;
                if (const auto owner = m_catalog.FindToolOwner(nToolId))
                    m_catalog.RemoveTool(owner->m_nGameId, nToolId);
            }
            for (const int nGameId : DeleteList(record.Text(COL_DELETE_GAMES)))
                m_catalog.RemoveNetGame(nGameId);
        }
        m_catalog.RaiseLastTime(ReadAtoi(record.Text(COL_DELETE_STAMP)));
    }

    static QList<int> DeleteList(const QString& strList) {
        QList<int> ids;
        if (strList.size() < DELETE_LIST_MIN_LENGTH)
            return ids;
        for (const QStringView strPiece : QStringView(strList).split(u','))
            ids << ReadAtoi(strPiece);
        return ids;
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
    QList<CRecord> records;
    const QStringList texts = SplitFields(strReply, DC2);
    for (qsizetype i = 0; i < texts.size(); ++i)
        records.append(CRecord(SplitFields(texts[i], DC1), i == 0 ? LEADING_FIELDS : 0));
    std::optional<quint32> optSkippedTime;
    if (bCut && !records.isEmpty()) {
        records.removeLast();
        for (const CRecord& record : records)
            optSkippedTime = std::max(optSkippedTime, record.Time());
    }

    CReplyApplier applier(catalog, fnFetchIcon, hold);
    const CCatalogBatch batch(catalog);
    int nHandled = 0;
    for (const CRecord& record : records) {
        if (optSkippedTime && record.Time() == optSkippedTime)
            continue;
        if (applier.Apply(record))
            ++nHandled;
    }
    return nHandled;
}

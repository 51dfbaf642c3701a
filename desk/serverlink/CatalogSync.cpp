/*
 * Runs the catalog exchange and then the order exchange over one connection. Each request carries
 * the stamp kept in the user configuration, and the code that applies a reply also moves that
 * stamp on. Both exchanges share one hold, so the window is asked at most once per run.
 */
#include "desk/serverlink/CatalogSync.h"

#include "common/ini/ProfileFile.h"
#include "common/net/OrderReplyLayout.h"
#include "common/net/ReportConnection.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/serverlink/GameOrder.h"
#include "desk/serverlink/SyncHold.h"
#include "desk/settings/UserConfig.h"

using namespace Qt::StringLiterals;

namespace {

QString ReadStamp(const CCatalog& catalog, const QString& strKey, const QString& strDefault) {
    return ProfileFile(UserCfgPath(catalog.AppDir()))
        .GetString(USERCFG_SECTION_JOVRAVER, strKey, strDefault, SYNC_STAMP_READ_SIZE);
}

} // namespace

int SyncCatalogReply(ReportConnection& connection, CCatalog& catalog,
                     const IconFetcher& fnFetchIcon, CSyncHold& hold) {
    if (!connection.ConnectReportServer())
        return 0;
    const std::optional<QString> reply = connection.SendRequest(
        ReportType::Catalog, {ReadStamp(catalog, USERCFG_KEY_LASTTIME, QString())});
    // A missing reply is applied as an empty string and not as a cut one, since the cut flag is
    // only consulted when a reply came.
    return ApplyCatalogReply(catalog, reply.value_or(QString()), fnFetchIcon, hold,
                             reply && connection.LastReplyCut());
}

int SyncGameOrder(ReportConnection& connection, CCatalog& catalog, CSyncHold& hold) {
    const std::optional<QString> reply = connection.ReportExchange(
        ReportType::Order, {ReadStamp(catalog, USERCFG_KEY_PXTIME, u"0"_s)});
    if (!reply)
        return 0;
    const std::optional<CGameOrder> order = NewGameOrder(ReadOrderReply(*reply));
    if (!order)
        return 0;
    // Held before the first game moves; if the catalog reply already took the hold, this call
    // changes nothing.
    hold.Hold(true);
    ApplyGameOrder(catalog, *order);
    return 1;
}

int SyncCatalogs(ReportConnection& connection, CCatalog& catalog, const IconFetcher& fnFetchIcon,
                 CSyncHold& hold) {
    // Kept in a variable because the operands of + have no fixed evaluation order, and the records
    // must be in before the order can move games they add.
    const int nHandled = SyncCatalogReply(connection, catalog, fnFetchIcon, hold);
    return nHandled + SyncGameOrder(connection, catalog, hold);
}

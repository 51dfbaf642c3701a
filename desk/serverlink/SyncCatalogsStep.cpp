#include "desk/serverlink/SyncCatalogsStep.h"

#include "common/net/HttpDownload.h"
#include "desk/catalog/CCatalog.h"
#include "desk/serverlink/CatalogSync.h"
#include "desk/serverlink/SyncHold.h"

#include <QDir>
#include <QFileInfo>

ServerLinkStep SyncCatalogsStep(const ReportServerSettings& server,
                                std::shared_ptr<CCatalog> pCatalog) {
    return [server, pCatalog](CServerLinkRun& run) {
        ReportConnection connection(server);
        CServerLinkRun::CStopHook connectionHook(run, [&connection] { connection.Shutdown(); });
        // A download stalled for 60 s is abandoned (HttpDownload's low-speed limit).
        HttpDownload download;
        CServerLinkRun::CStopHook downloadHook(run, [&download] { download.Cancel(); });
        const IconFetcher fnFetchIcon = [&download](const QString& strUrl, const QString& strPath) {
            QDir().mkpath(QFileInfo(strPath).path());
            download.RunToFile(strUrl, strPath);
        };
        CSyncHold hold([&run](bool bSplash) { run.RequestSyncHold(bSplash); });

        // Every change holds the window first, so a held window is always released here.
        if (SyncCatalogs(connection, *pCatalog, fnFetchIcon, hold) != 0 || hold.IsHeld())
            run.ReportSyncDone();
    };
}

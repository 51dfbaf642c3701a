// Feeds arbitrary text to ApplyCatalogReply on a catalog in a fresh program directory and checks
// that nothing was written outside it and that every icon fetch names a file in an icon folder.
#include "desk/catalog/CCatalog.h"
#include "desk/serverlink/CatalogReplyApply.h"
#include "desk/serverlink/SyncHold.h"
#include "fuzz/catalog/SyncSandbox.h"

#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const QString strAppDir = PrepareSyncSandbox();
    const QString strReply =
        QString::fromUtf8(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    const IconFetcher fnFetch = [](const QString& strUrl, const QString& strPath) {
        CheckIconFetchPath(strPath);
        QFile file(strPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(strUrl.toUtf8());
    };
    {
        CCatalog catalog(strAppDir);
        CSyncHold hold({});
        ApplyCatalogReply(catalog, strReply, fnFetch, hold);
        // What was written loads back.
        catalog.ReloadCatalog();
    }
    CheckSyncSandbox();
    return 0;
}

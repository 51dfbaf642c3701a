#pragma once

#include "desk/serverlink/CatalogReplyApply.h"

class CCatalog;
class CSyncHold;
class ReportConnection;

// The read length of "lasttime" and "pxtime", terminator included.
inline constexpr int SYNC_STAMP_READ_SIZE = 120;

// The catalog request with "lasttime" and the application of its reply. The number of records
// handled; 0 without a connection.
int SyncCatalogReply(ReportConnection& connection, CCatalog& catalog,
                     const IconFetcher& fnFetchIcon, CSyncHold& hold);

// The order request with "pxtime"; 1 when the server announced a new order, which is then applied.
int SyncGameOrder(ReportConnection& connection, CCatalog& catalog, CSyncHold& hold);

// Both exchanges in turn: the number of records handled plus the order request's result. Not 0
// means the catalogs changed and the views must be rebuilt.
int SyncCatalogs(ReportConnection& connection, CCatalog& catalog, const IconFetcher& fnFetchIcon,
                 CSyncHold& hold);

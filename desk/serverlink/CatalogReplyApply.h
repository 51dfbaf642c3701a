#pragma once

#include <QString>

#include <functional>

class CCatalog;
class CSyncHold;

// Downloads strUrl into the file strPath, replacing it once the whole body is there. Failures are
// not reported: the icon file is then missing.
using IconFetcher = std::function<void(const QString& strUrl, const QString& strPath)>;

// Applies the records of a catalog reply (records at DC2, fields at DC1, three leading fields
// ahead of the first record): add/update records put games and tools into the catalog and fetch
// their icons, delete records remove games and tools and raise "lasttime". Returns the number of
// records handled. The changed files are written once at the end, before "lasttime" rises.
//
// A cut reply (bCut) ends inside a record: that record is dropped, and so are the records with the
// newest time of the rest, so that "lasttime" stays below every record not applied and the server
// sends them again.
int ApplyCatalogReply(CCatalog& catalog, const QString& strReply, const IconFetcher& fnFetchIcon,
                      CSyncHold& hold, bool bCut = false);

#pragma once

#include "common/zip/ZipEntryName.h"
#include "common/zip/ZipResult.h"

#include <QString>

// Unpacks a whole package into the target folder, creating the target (one level below an
// existing or creatable parent). With bStripTop, each name loses everything up to its first "/"
// and the top folder's own entry is skipped. True when every entry was extracted; it stops at the
// first failing one and leaves what was written before. strModeSource: see
// ZipReader::SetModeSource.
bool ExtractPackage(const QString& strPackage, const QString& strTarget, bool bStripTop,
                    const ZipNameDecoder& decodeName = {}, const QString& strModeSource = {});

// The same, with the result of the first failing entry (ZR_WRITE when the disk took no more);
// ZR_NOFILE when the package or the target cannot be opened.
ZipResult ExtractPackageResult(const QString& strPackage, const QString& strTarget, bool bStripTop,
                               const ZipNameDecoder& decodeName = {},
                               const QString& strModeSource = {});

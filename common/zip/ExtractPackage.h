#pragma once

#include "common/zip/ZipEntryName.h"
#include "common/zip/ZipReader.h"
#include "common/zip/ZipResult.h"

#include <QString>

#include <functional>

// Unpacks a whole package into the target folder, creating the target (one level below an
// existing or creatable parent). With bStripTop, each name loses everything up to its first
// separator ("/" or "\") and the top folder's own entry is skipped. True when every entry was
// extracted. A package whose entries cannot all be read, or that holds a link leading out of the
// target, fails before anything is written; otherwise it stops at the first failing entry and
// leaves what was written before. strModeSource: see ZipReader::SetModeSource. fnStopped, when
// given, is asked before each entry; true ends the extraction there, as a failure.
bool ExtractPackage(const QString& strPackage, const QString& strTarget, bool bStripTop,
                    const ZipNameDecoder& decodeName = {}, const QString& strModeSource = {},
                    PackageFormats formats = PackageFormats::Zip,
                    const std::function<bool()>& fnStopped = {});

// The same, with the result of the first failing entry (ZR_WRITE when the disk took no more);
// ZR_NOFILE when the package or the target cannot be opened, or a link is refused; ZR_STOPPED
// when fnStopped ended it.
ZipResult ExtractPackageResult(const QString& strPackage, const QString& strTarget, bool bStripTop,
                               const ZipNameDecoder& decodeName = {},
                               const QString& strModeSource = {},
                               PackageFormats formats = PackageFormats::Zip,
                               const std::function<bool()>& fnStopped = {});

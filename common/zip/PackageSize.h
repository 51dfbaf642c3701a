#pragma once

#include "common/zip/ZipReader.h"

#include <QString>

#include <optional>

// The sum of the sizes the archive's entries claim unpacked; nothing when it cannot be read.
std::optional<qint64> UnpackedSize(const QString& strPackage,
                                   PackageFormats formats = PackageFormats::Zip);

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the signature of a file covers: its BLAKE2b-512, read in blocks, when prehashed; the whole
// file otherwise (minisign's legacy form). Nothing when the file cannot be read.
std::optional<QByteArray> SignedMessage(const QString& strFile, bool bPrehashed);

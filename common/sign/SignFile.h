#pragma once

#include "common/sign/MinisignKeys.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The text of a prehashed .minisig for the file, with minisign's trusted comment
// "timestamp:<unix time>\tfile:<file name>\thashed"; nothing when the file cannot be read.
std::optional<QByteArray> SignFile(const QString& strFile, const MinisignSecretKey& key);

#pragma once

#include "common/sign/MinisignKeys.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The text of a prehashed .minisig for the file carrying trustedComment, by default minisign's
// "timestamp:<unix time>\tfile:<file name>\thashed"; nothing when the file cannot be read.
std::optional<QByteArray> SignFile(const QString& strFile, const MinisignSecretKey& key,
                                   const QByteArray& trustedComment = {});

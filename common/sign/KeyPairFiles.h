#pragma once

#include "common/sign/MinisignKeys.h"

#include <QString>

#include <optional>

// A new key pair in minisign's files, the secret key unencrypted and readable by its owner only.
// Existing files are never replaced. Returns the public key.
std::optional<MinisignPublicKey> WriteKeyPairFiles(const QString& strPublicPath,
                                                   const QString& strSecretPath, QString& strError);

std::optional<MinisignSecretKey> ReadSecretKeyFile(const QString& strPath, QString& strError);

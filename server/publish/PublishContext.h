#pragma once

#include "common/sign/MinisignKeys.h"

#include <QHash>
#include <QString>

#include <optional>

// What every edit of one publication shares; nStamp is taken under the publishing lock.
struct PublishContext {
    QString strCatalogDir;
    QString strCodePage;
    std::optional<MinisignSecretKey> signKey;
    qint64 nStamp = 0;
};

// A subcommand's options by name without the leading "--".
using PublishOptions = QHash<QString, QString>;

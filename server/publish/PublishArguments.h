#pragma once

#include "server/publish/PublishContext.h"

#include <QString>
#include <QStringList>

// `jovra-server publish …` taken apart: the options before or after the subcommand's words, which
// must be ones the subcommand takes.
struct PublishArguments {
    QStringList words; // the subcommand and its operands, "game", "add", "1001"
    PublishOptions options;
    QString strCatalogDir;
    QString strSignKeyPath;
    QString strCodePage;
    bool bDryRun = false;
    bool bHelp = false;
    QString strError;
};

PublishArguments ParsePublishArguments(const QStringList& args);
QString PublishUsage();

#pragma once

#include "server/publish/PublishContext.h"

#include <QString>
#include <QStringList>

// `jovra-server publish …` taken apart: the options before or after the subcommand's words, which
// must be ones the subcommand takes. --config FILE reads the catalog, the signing key and the code
// page from the server's own config file; the command line wins.
struct PublishArguments {
    QStringList words; // the subcommand and its operands, "game", "add", "1001"
    PublishOptions options;
    QString strCatalogDir;
    QString strSignKeyPath;
    QString strCodePage;
    bool bCodePageGiven = false;
    bool bDryRun = false;
    bool bHelp = false;
    QString strError;
};

PublishArguments ParsePublishArguments(const QStringList& args);
QString PublishUsage();

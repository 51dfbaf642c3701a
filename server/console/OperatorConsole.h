#pragma once

#include "server/console/CatalogStatus.h"
#include "server/console/ConsoleAccounts.h"
#include "server/console/ConsoleFigures.h"
#include "server/console/ConsoleListener.h"
#include "server/console/ConsoleSettings.h"
#include "server/console/ConsoleSite.h"

#include <memory>

struct OperatorConsoleParts {
    ConsoleSettings settings;
    QString strCatalogDir;
    QString strCodePage;
    std::optional<MinisignPublicKey> signKey; // what the catalog's signatures are checked with
};

// The operator console: its listener, its pages and the catalog as it sees it.
class OperatorConsole {
public:
    OperatorConsole(OperatorConsoleParts parts, ConsoleFigures& figures, ConsoleAccounts& accounts);
    bool Start(QString& strError);
    void Stop();
    quint16 Port() const { return m_listener.Port(); }

private:
    CatalogInspector m_catalog;
    ConsoleSite m_site;
    ConsoleListener m_listener;
};

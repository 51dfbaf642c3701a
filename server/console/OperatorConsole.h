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
    StoreLocation store;
    CatalogInspector::Snapshots catalog;
    QString strCatalogDir;
    QString strCodePage;
    std::optional<MinisignPublicKey> signKey; // what the catalog's signatures are checked with
};

// The operator console: its listener, its pages, its own connection to the report store and the
// catalog as it sees it.
class OperatorConsole {
public:
    explicit OperatorConsole(OperatorConsoleParts parts);
    bool Start(QString& strError);
    void Stop();
    quint16 Port() const { return m_listener.Port(); }

private:
    // Used only on the listener's loop.
    ConsoleStore m_store;
    ConsoleFigures m_figures;
    ConsoleAccounts m_accounts;
    CatalogInspector m_catalog;
    ConsoleSite m_site;
    ConsoleListener m_listener;
};

#include "server/console/OperatorConsole.h"

OperatorConsole::OperatorConsole(OperatorConsoleParts parts)
    : m_store(parts.store), m_figures(m_store), m_accounts(m_store),
      m_catalog(parts.catalog, parts.strCatalogDir, parts.strCodePage, parts.signKey),
      m_site({m_store, m_figures, m_accounts, m_catalog, parts.settings.UsesTls()}),
      m_listener(
          parts.settings, [this](const ConsoleRequest& request) { return m_site.Handle(request); },
          // The store's connection belongs to the loop's thread and is closed there.
          [this] { m_store.Drop(); }) {}

bool OperatorConsole::Start(QString& strError) {
    return m_listener.Start(strError);
}

void OperatorConsole::Stop() {
    m_listener.Stop();
}

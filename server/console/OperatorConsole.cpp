#include "server/console/OperatorConsole.h"

OperatorConsole::OperatorConsole(OperatorConsoleParts parts, ConsoleFigures& figures,
                                 ConsoleAccounts& accounts)
    : m_catalog(parts.strCatalogDir, parts.strCodePage, parts.signKey),
      m_site({figures, accounts, m_catalog, parts.settings.UsesTls()}),
      m_listener(parts.settings,
                 [this](const ConsoleRequest& request) { return m_site.Handle(request); }) {}

bool OperatorConsole::Start(QString& strError) {
    return m_listener.Start(strError);
}

void OperatorConsole::Stop() {
    m_listener.Stop();
}

#pragma once

#include "server/console/CatalogStatus.h"
#include "server/console/ConsoleAccounts.h"
#include "server/console/ConsoleFigures.h"
#include "server/console/ConsoleHttp.h"
#include "server/console/LoginLimiter.h"
#include "server/console/SessionTable.h"

#include <optional>

// The console's pages, API and files behind the login. Every answer carries the security headers;
// every POST but the login's must carry the session's CSRF token.
class ConsoleSite {
public:
    struct Parts {
        ConsoleStore& store;
        ConsoleFigures& figures;
        ConsoleAccounts& accounts;
        CatalogInspector& catalog;
        bool bTls = false; // the session cookie is then Secure
    };
    explicit ConsoleSite(Parts parts);

    ConsoleResponse Handle(const ConsoleRequest& request);

private:
    ConsoleResponse Answer(const ConsoleRequest& request);
    struct Caller {
        QByteArray token; // empty for a script that signed in with Basic authentication
        ConsoleSession session;
    };
    std::optional<Caller> SignedIn(const ConsoleRequest& request);
    std::optional<Caller> BasicSignIn(const ConsoleRequest& request, bool& bLimited);
    ConsoleResponse LoginForm(const ConsoleRequest& request, const QString& strError,
                              int nStatus = 200);
    ConsoleResponse Login(const ConsoleRequest& request);
    ConsoleResponse Logout(const ConsoleRequest& request, const Caller& caller);
    ConsoleResponse Page(const QByteArray& path, const QByteArray& query, const Caller& caller);
    std::optional<ConsoleResponse> Api(const QByteArray& path, const QByteArray& query);
    QByteArray SessionCookie(const QByteArray& value, bool bEnd) const;

    Parts m_parts;
    SessionTable m_sessions;
    LoginLimiter m_limiter;
    QByteArray m_chartScript;
};

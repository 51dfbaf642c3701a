#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The operators who may sign in to the console, each with the hash of their password.
class ConsoleAccounts {
public:
    virtual ~ConsoleAccounts() = default;
    // Adds the account or replaces its password.
    virtual bool SetUser(const QString& strName, const QByteArray& passwordHash) = 0;
    // False when there was no such account.
    virtual bool RemoveUser(const QString& strName) = 0;
    virtual QStringList Users() = 0;
    virtual std::optional<QByteArray> PasswordHashOf(const QString& strName) = 0;
};

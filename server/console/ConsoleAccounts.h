#pragma once

#include "server/console/ConsoleStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The operators who may sign in to the console, each with the hash of their password, in the
// report store. Every method throws SqlError.
class ConsoleAccounts {
public:
    explicit ConsoleAccounts(ConsoleStore& store) : m_store(store) {}

    // Adds the account or gives it a new password.
    void SetUser(const QString& strName, const QByteArray& passwordHash);
    // False when there was no such account.
    bool RemoveUser(const QString& strName);
    QStringList Users();
    std::optional<QByteArray> PasswordHashOf(const QString& strName);

private:
    ConsoleStore& m_store;
};

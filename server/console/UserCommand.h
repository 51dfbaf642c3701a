#pragma once

#include "server/console/ConsoleAccounts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct UserCommandResult {
    int nExitCode = 0;
    QString strOutput; // for standard output
    QString strError;  // for standard error
};

// `user add NAME`, `user remove NAME` and `user list`: words are what follows "user".
// newPassword asks for the password of an added account. Throws SqlError.
UserCommandResult
RunUserCommand(const QStringList& words, ConsoleAccounts& accounts,
               const std::function<std::optional<QString>(QString&)>& newPassword);

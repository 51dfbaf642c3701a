#include "server/app/UserCommandLine.h"

#include "server/app/ServerOptions.h"
#include "server/console/ConsoleAccounts.h"
#include "server/console/PasswordPrompt.h"
#include "server/console/UserCommand.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

int RunUserCommandLine(const QStringList& arguments) {
    // The words after "user" up to the first option; the options name the store.
    QStringList words;
    qsizetype nAt = 2;
    for (; nAt < arguments.size() && !arguments[nAt].startsWith(u'-'); ++nAt)
        words << arguments[nAt];
    const CommandLine commandLine =
        ParseServerOptions(QStringList{arguments.value(0)} + arguments.mid(nAt));
    QTextStream err(stderr);
    if (!commandLine.options) {
        err << commandLine.strMessage << '\n';
        return 2;
    }
    QString strError;
    const std::optional<StoreLocation> location = ParseStoreLocation(
        commandLine.options->strStoreUrl, commandLine.options->strCatalogDir, strError);
    if (!location || location->eKind == StoreLocation::Kind::Off) {
        err << (location ? u"--store off keeps no accounts"_s : strError) << '\n';
        return 2;
    }
    ConsoleStore store(*location);
    ConsoleAccounts accounts(store);
    try {
        const UserCommandResult result = RunUserCommand(words, accounts, ReadNewPassword);
        QTextStream(stdout) << result.strOutput;
        err << result.strError;
        return result.nExitCode;
    } catch (const SqlError& error) {
        err << "cannot use the store: " << error.Text() << '\n';
        return 1;
    }
}

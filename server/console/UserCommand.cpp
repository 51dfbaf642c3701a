#include "server/console/UserCommand.h"

#include "server/console/PasswordHash.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kLongestName = 64;

bool IsAccountName(const QString& strName) {
    if (strName.isEmpty() || strName.size() > kLongestName)
        return false;
    return std::none_of(strName.cbegin(), strName.cend(),
                        [](QChar c) { return c.isSpace() || !c.isPrint() || c == u':'; });
}

UserCommandResult Failure(const QString& strError, int nExitCode = 1) {
    return {nExitCode, QString(), strError + u'\n'};
}

} // namespace

UserCommandResult
RunUserCommand(const QStringList& words, ConsoleAccounts& accounts,
               const std::function<std::optional<QString>(QString&)>& newPassword) {
    const QString strVerb = words.value(0);
    if (strVerb == u"list"_s && words.size() == 1) {
        const QStringList users = accounts.Users();
        return {0, users.isEmpty() ? QString() : users.join(u'\n') + u'\n', QString()};
    }
    if ((strVerb != u"add"_s && strVerb != u"remove"_s) || words.size() != 2)
        return Failure(u"usage: jovra-server user add NAME | user remove NAME | user list"_s, 2);
    const QString& strName = words[1];
    if (strVerb == u"remove"_s) {
        if (!accounts.RemoveUser(strName))
            return Failure(u"there is no account "_s + strName);
        return {0, u"removed "_s + strName + u'\n', QString()};
    }
    if (!IsAccountName(strName))
        return Failure(
            u"an account name is 1 to 64 printable characters, without blanks or \":\""_s);
    QString strError;
    const std::optional<QString> password = newPassword(strError);
    if (!password)
        return Failure(strError);
    const QByteArray hash = HashPassword(*password);
    if (hash.isEmpty())
        return Failure(u"the password could not be hashed"_s);
    accounts.SetUser(strName, hash);
    return {0, u"account %1 can sign in to the console"_s.arg(strName) + u'\n', QString()};
}

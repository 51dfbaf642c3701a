#include "server/console/UserCommand.h"
#include "server/console/ConsoleAccounts.h"
#include "server/console/PasswordHash.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

StoreLocation SqliteIn(const QTemporaryDir& dir) {
    StoreLocation location;
    location.strPath = dir.filePath(u"reports.db"_s);
    return location;
}

auto Password(const QString& strPassword) {
    return [strPassword](QString&) { return std::optional(strPassword); };
}

} // namespace

TEST(UserCommand, AccountsAreAddedListedGivenNewPasswordsAndRemoved) {
    QTemporaryDir dir;
    ConsoleStore store(SqliteIn(dir));
    ConsoleAccounts accounts(store);

    EXPECT_EQ(RunUserCommand({u"add"_s, u"bob"_s}, accounts, Password(u"one"_s)).nExitCode, 0);
    EXPECT_EQ(RunUserCommand({u"add"_s, u"alice"_s}, accounts, Password(u"two"_s)).nExitCode, 0);
    EXPECT_EQ(RunUserCommand({u"list"_s}, accounts, Password(QString())).strOutput,
              u"alice\nbob\n"_s);
    const std::optional<QByteArray> hash = accounts.PasswordHashOf(u"bob"_s);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith("$argon2id$"));
    EXPECT_TRUE(VerifyPassword(*hash, u"one"_s));

    EXPECT_EQ(RunUserCommand({u"add"_s, u"bob"_s}, accounts, Password(u"three"_s)).nExitCode, 0);
    EXPECT_TRUE(VerifyPassword(accounts.PasswordHashOf(u"bob"_s).value_or(""), u"three"_s));
    EXPECT_EQ(accounts.Users(), (QStringList{u"alice"_s, u"bob"_s}));

    EXPECT_EQ(RunUserCommand({u"remove"_s, u"bob"_s}, accounts, Password(QString())).nExitCode, 0);
    EXPECT_FALSE(accounts.PasswordHashOf(u"bob"_s));
    EXPECT_EQ(RunUserCommand({u"remove"_s, u"bob"_s}, accounts, Password(QString())).nExitCode, 1);
}

TEST(UserCommand, RefusesBadNamesMissingPasswordsAndUnknownWords) {
    QTemporaryDir dir;
    ConsoleStore store(SqliteIn(dir));
    ConsoleAccounts accounts(store);
    const auto none = [](QString& strError) {
        strError = u"the two passwords differ"_s;
        return std::optional<QString>();
    };
    const struct {
        QStringList words;
        int nExitCode;
    } cases[] = {
        {{u"add"_s, u"with blank"_s}, 1},
        {{u"add"_s, u"a:b"_s}, 1},
        {{u"add"_s, QString(65, u'x')}, 1},
        {{u"add"_s, u"carol"_s}, 1},
        {{u"add"_s}, 2},
        {{u"rename"_s, u"carol"_s}, 2},
        {{u"list"_s, u"extra"_s}, 2},
    };
    for (const auto& c : cases) {
        const UserCommandResult result = RunUserCommand(c.words, accounts, none);
        EXPECT_EQ(result.nExitCode, c.nExitCode) << c.words.join(u' ').toStdString();
        EXPECT_FALSE(result.strError.isEmpty());
    }
    EXPECT_TRUE(accounts.Users().isEmpty());
}

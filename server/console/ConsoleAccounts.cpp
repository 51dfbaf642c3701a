#include "server/console/ConsoleAccounts.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

void ConsoleAccounts::SetUser(const QString& strName, const QByteArray& passwordHash) {
    StoreDatabase& db = m_store.Db();
    db.InTransaction([&] {
        db.Run(u"DELETE FROM console_users WHERE name = ?"_s, {strName});
        db.Run(u"INSERT INTO console_users (name, password_hash, changed_at) VALUES (?, ?, ?)"_s,
               {strName, QString::fromLatin1(passwordHash), QDateTime::currentMSecsSinceEpoch()});
    });
}

bool ConsoleAccounts::RemoveUser(const QString& strName) {
    return m_store.Db()
               .Run(u"DELETE FROM console_users WHERE name = ?"_s, {strName})
               .numRowsAffected() > 0;
}

QStringList ConsoleAccounts::Users() {
    QSqlQuery query = m_store.Db().Run(u"SELECT name FROM console_users ORDER BY name"_s);
    QStringList users;
    while (query.next())
        users << query.value(0).toString();
    return users;
}

std::optional<QByteArray> ConsoleAccounts::PasswordHashOf(const QString& strName) {
    const QVariant hash =
        m_store.Db().Value(u"SELECT password_hash FROM console_users WHERE name = ?"_s, {strName});
    return hash.isNull() ? std::nullopt : std::optional(hash.toString().toLatin1());
}

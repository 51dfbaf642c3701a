#include "server/console/PasswordHash.h"

#include "common/sign/MinisignFormat.h"

#include <sodium.h>

QByteArray HashPassword(const QString& strPassword) {
    if (!StartSodium())
        return {};
    const QByteArray password = strPassword.toUtf8();
    char szHash[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(szHash, password.constData(), quint64(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QByteArray(szHash);
}

bool VerifyPassword(const QByteArray& hash, const QString& strPassword) {
    if (!StartSodium() || hash.isEmpty())
        return false;
    const QByteArray password = strPassword.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    quint64(password.size())) == 0;
}

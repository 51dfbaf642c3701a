/*
 * Stores a fresh minisign key pair in two new files and loads a secret key back. Writing checks
 * both paths, makes the pair in memory and then creates the files, secret first; each failure
 * returns nothing and puts the reason into strError.
 */
#include "common/sign/KeyPairFiles.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

bool WriteNewFile(const QString& strPath, const QByteArray& content, QFile::Permissions permissions,
                  QString& strError) {
    QFile file(strPath);
    // NewOnly makes the open itself fail if the file has appeared since the earlier check, and the
    // permissions apply from creation, so the secret is not briefly readable by others. Flushing
    // brings buffered write errors out here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions) ||
        file.write(content) != content.size() || !file.flush()) {
        strError = u"cannot write %1: %2"_s.arg(strPath, file.errorString());
        return false;
    }
    return true;
}

} // namespace

std::optional<MinisignPublicKey>
WriteKeyPairFiles(const QString& strPublicPath, const QString& strSecretPath, QString& strError) {
    // Both paths are tested before anything is written, so an existing public file does not leave
    // a lone secret file behind.
    for (const QString& strPath : {strPublicPath, strSecretPath}) {
        if (QFile::exists(strPath)) {
            strError = strPath + u" exists already"_s;
            return std::nullopt;
        }
    }
    const std::optional<MinisignKeyPair> pair = MakeKeyPair();
    if (!pair) {
        strError = u"cannot make a key pair"_s;
        return std::nullopt;
    }
    if (!WriteNewFile(strSecretPath, SecretKeyFile(pair->secretKey),
                      QFile::ReadOwner | QFile::WriteOwner, strError) ||
        !WriteNewFile(strPublicPath, PublicKeyFile(pair->publicKey),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
                      strError))
        return std::nullopt;
    return pair->publicKey;
}

std::optional<MinisignSecretKey> ReadSecretKeyFile(const QString& strPath, QString& strError) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        strError = u"cannot read %1: %2"_s.arg(strPath, file.errorString());
        return std::nullopt;
    }
    const std::optional<MinisignSecretKey> key = ParseSecretKey(file.readAll(), strError);
    // The parser knows no path, so it is put in front of its message.
    if (!key)
        strError = strPath + u": "_s + strError;
    return key;
}

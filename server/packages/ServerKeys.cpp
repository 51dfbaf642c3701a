#include "server/packages/ServerKeys.h"

#include "common/sign/KeyPairFiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

bool MakeServerKeys(const QString& strDir, QString& strMessage) {
    const QDir dir(strDir);
    const QString strPublic = dir.filePath(u"jovra.pub"_s);
    const QString strSecret = dir.filePath(u"jovra.key"_s);
    if (!QDir().mkpath(strDir)) {
        strMessage = u"cannot make the folder "_s + strDir;
        return false;
    }
    const std::optional<MinisignPublicKey> key =
        WriteKeyPairFiles(strPublic, strSecret, strMessage);
    if (!key)
        return false;
    strMessage = u"secret key: %1 (start the server with --sign-key %1)\n"
                 "public key: %2\n"
                 "desktops' jovra.ini:\n[security]\npackage_key=%3"_s.arg(
                     strSecret, strPublic, QString::fromLatin1(PublicKeyLine(*key)));
    return true;
}

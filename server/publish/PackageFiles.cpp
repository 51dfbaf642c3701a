#include "server/publish/PackageFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString PackageAddress(const QString& strSource) {
    return u"packages/"_s + QFileInfo(strSource).fileName();
}

// The desktop fetches an icon only when its name is shorter than 20 characters.
QString IconAddress(const QString& strKind, int nId, const QString& strSource) {
    const QString strSuffix = QFileInfo(strSource).suffix().toLower();
    return u"icons/%1-%2.%3"_s.arg(strKind).arg(nId).arg(strSuffix.isEmpty() ? u"png"_s
                                                                             : strSuffix.left(4));
}

bool WouldReplaceOtherFile(const QString& strCatalogDir, const QString& strAddress,
                           const QString& strSource) {
    QFile existing(strCatalogDir + u"/files/"_s + strAddress);
    if (!existing.exists())
        return false;
    QFile source(strSource);
    if (!existing.open(QIODevice::ReadOnly) || !source.open(QIODevice::ReadOnly) ||
        existing.size() != source.size())
        return true;
    QCryptographicHash existingHash(QCryptographicHash::Sha256);
    QCryptographicHash sourceHash(QCryptographicHash::Sha256);
    existingHash.addData(&existing);
    sourceHash.addData(&source);
    return existingHash.result() != sourceHash.result();
}

bool CopyIntoFiles(const QString& strSource, const QString& strAddress, PublishPlan& plan) {
    const QFileInfo source(strSource);
    if (!source.isFile() || !source.isReadable()) {
        plan.strError = strSource + u" is no file that can be read"_s;
        return false;
    }
    plan.Copy(source.absoluteFilePath(), u"files/"_s + strAddress);
    plan.report
        << u"files/%1: copied from %2 (%3 bytes)"_s.arg(strAddress, strSource).arg(source.size());
    return true;
}

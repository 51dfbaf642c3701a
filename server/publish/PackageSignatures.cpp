#include "server/publish/PackageSignatures.h"

#include "common/sign/SignFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

bool SignIntoPlan(const PublishContext& context, const QString& strPackage,
                  const QString& strAddress, PackageStatement statement, PublishPlan& plan) {
    if (!context.signKey)
        return true;
    statement.nSize = QFileInfo(strPackage).size();
    const QByteArray line = statement.Format();
    const std::optional<QByteArray> signature = SignFile(strPackage, *context.signKey, line);
    if (!signature) {
        plan.strError = strPackage + u" cannot be signed"_s;
        return false;
    }
    const QString strName = u"files/"_s + strAddress + u".minisig"_s;
    plan.Write(strName, *signature);
    plan.report << strName + u": signed, \""_s + QString::fromUtf8(line) + u'"';
    return true;
}

#include "tests/package/BuiltPackage.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

QString BuiltPackage(const QString& strName) {
    const QDir dir(QStringLiteral(JOVRA_PACKAGE_DIR));
    const QStringList found = dir.entryList(
        {u"%1_%2_*.deb"_s.arg(strName, QStringLiteral(JOVRA_CLIENT_VERSION))}, QDir::Files);
    return found.size() == 1 ? dir.filePath(found.first()) : QString();
}

std::pair<int, QString> RunTool(const QString& strProgram, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(strProgram, args);
    if (!process.waitForFinished(300000))
        return {-1, u"did not finish: "_s + strProgram};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

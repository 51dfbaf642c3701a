#include "fuzz/server/ServerSandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

void Write(const QString& strDir, const QString& strName, const QByteArray& bytes) {
    QDir(strDir).mkpath(QFileInfo(strDir + u'/' + strName).path());
    QFile file(strDir + u'/' + strName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        FuzzFail("cannot write the sandbox catalog");
}

} // namespace

void FuzzFail(const char* pszWhat) {
    std::fprintf(stderr, "server fuzz: %s\n", pszWhat);
    std::abort();
}

const QString& SandboxCatalog() {
    static QTemporaryDir dir;
    static const QString strDir = [] {
        const QString strPath = dir.path();
        Write(strPath, u"games/1001.json"_s,
              R"({"title":"星海征途","icon":"icons/1001.png","time":100})");
        Write(
            strPath, u"tools/2001.json"_s,
            R"({"type":191,"game":1001,"title":"时钟","exe":"clock","url":"packages/clock.zip","time":101})");
        Write(strPath, u"deletions.json"_s, R"([{"time":102,"tools":[2002]}])");
        Write(strPath, u"order.json"_s, R"([{"time":103,"moves":[{"game":1001,"position":1}]}])");
        Write(strPath, u"client.json"_s,
              R"({"version":"2.0","sertime":200,"package":"packages/client.zip"})");
        Write(strPath, u"files/icons/1001.png"_s, "\x89PNG icon");
        Write(strPath, u"files/packages/clock.zip"_s, QByteArray(3000, 'z'));
        Write(strPath, u"secret.txt"_s, "outside files/");
        return strPath;
    }();
    return strDir;
}

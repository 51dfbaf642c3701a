// Writes the starting corpus of the HTTP request fuzzer: the requests desktops and browsers make.
#include <QFile>
#include <QStringList>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const QList<QByteArray> seeds{
        "GET /files/icons/1001.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "GET /files/packages/clock.zip HTTP/1.1\r\nHost: x\r\nRange: bytes=100-\r\n\r\n",
        "GET /files/packages/clock.zip HTTP/1.1\r\nRange: bytes=-10\r\nIf-Range: \"x\"\r\n\r\n",
        "HEAD /files/packages/clock.zip HTTP/1.0\r\n\r\n",
        "GET /files/%2e%2e/secret.txt HTTP/1.1\r\n\r\n",
        "GET /load/LoadingPage.htm?q=127.0.0.1:8130/jv_intro.php?aid=5 HTTP/1.1\r\n\r\n",
        "GET /jv_intro.php?aid=2001 HTTP/1.1\r\n\r\n",
        "GET /desk/jc.shtml HTTP/1.1\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
    };
    int nSeed = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(QString::fromLocal8Bit(argv[1]) + u"/seed-%1"_s.arg(nSeed++));
        if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size())
            return 1;
    }
    return 0;
}

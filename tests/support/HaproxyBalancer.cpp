#include "tests/support/HaproxyBalancer.h"

#include "tests/support/LocalPorts.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

HaproxyBalancer::~HaproxyBalancer() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
}

bool HaproxyBalancer::Start(const QList<quint16>& backends, QString& strError) {
    m_nPort = FreeLocalPort();
    QByteArray config = "global\n    maxconn 4096\n"
                        "defaults\n    mode tcp\n    timeout connect 5s\n"
                        "    timeout client 60s\n    timeout server 60s\n"
                        "frontend reports\n    bind 127.0.0.1:" +
                        QByteArray::number(m_nPort) +
                        "\n    default_backend servers\n"
                        "backend servers\n    balance roundrobin\n";
    for (qsizetype i = 0; i < backends.size(); ++i)
        config += "    server s" + QByteArray::number(i) +
                  " 127.0.0.1:" + QByteArray::number(backends[i]) + "\n";
    const QString strConfig = m_dir.filePath(u"haproxy.cfg"_s);
    QFile file(strConfig);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        strError = u"cannot write "_s + strConfig;
        return false;
    }
    file.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(u"haproxy"_s, {u"-db"_s, u"-f"_s, strConfig});
    const bool bUp = QTest::qWaitFor(
        [&] { return m_process.state() == QProcess::NotRunning || AcceptsConnections(m_nPort); },
        10000);
    if (!bUp || m_process.state() == QProcess::NotRunning) {
        strError = u"haproxy did not start: "_s + QString::fromLocal8Bit(m_process.readAll());
        return false;
    }
    return true;
}

#pragma once

#include "tests/e2e/ProgramJourney.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// jovra-server as a program of its own, on ports it picks, logging to a file and keeping its
// store beside the log unless the arguments name another.
class ServerProgram {
public:
    explicit ServerProgram(const QString& strCatalog, const QStringList& arguments = {})
        : m_strLog(m_logDir.filePath(QStringLiteral("server.log"))) {
        QStringList all{QStringLiteral("--catalog"),     strCatalog,
                        QStringLiteral("--report-port"), QStringLiteral("0"),
                        QStringLiteral("--http-port"),   QStringLiteral("0"),
                        QStringLiteral("--log"),         m_strLog,
                        QStringLiteral("--threads"),     QStringLiteral("2")};
        if (!arguments.contains(QStringLiteral("--store")))
            all << QStringLiteral("--store")
                << QStringLiteral("sqlite:") + m_logDir.filePath(QStringLiteral("reports.db"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(JOVRA_SERVER_PROGRAM), all + arguments);
    }
    ~ServerProgram() {
        m_process.terminate();
        m_process.waitForFinished(kProgramWaitMs);
    }

    // The first log line says where it listens.
    bool AwaitListening() {
        return QTest::qWaitFor(
                   [&] {
                       for (const QJsonObject& line : LogLines(QStringLiteral("listening"))) {
                           m_nReportPort = quint16(line[QStringLiteral("report_port")].toInt());
                           m_nHttpPort = quint16(line[QStringLiteral("http_port")].toInt());
                       }
                       return m_nReportPort != 0 || m_process.state() == QProcess::NotRunning;
                   },
                   kProgramWaitMs) &&
               m_nReportPort != 0;
    }
    QList<QJsonObject> LogLines(const QString& strKey) const {
        QList<QJsonObject> lines;
        QFile file(m_strLog);
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd()) {
                const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
                if (line.contains(strKey))
                    lines << line;
            }
        }
        return lines;
    }
    const QString& LogPath() const { return m_strLog; }
    quint16 ReportPort() const { return m_nReportPort; }
    quint16 HttpPort() const { return m_nHttpPort; }

private:
    QTemporaryDir m_logDir;
    const QString m_strLog;
    QProcess m_process;
    quint16 m_nReportPort = 0;
    quint16 m_nHttpPort = 0;
};

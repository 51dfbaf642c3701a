#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include <optional>

// The helper program the tests start, copied to strFolder under strName; empty on failure.
inline QString CopyHelperProgram(const QString& strFolder, const QString& strName) {
    const QString strPath = strFolder + u'/' + strName;
    return QFile::copy(QStringLiteral(PLATFORM_TEST_HELPER), strPath) ? strPath : QString();
}

// Starts strProgram and waits for its first line of output.
inline QString StartAndReadLine(QProcess& process, const QString& strProgram,
                                const QStringList& args) {
    process.start(strProgram, args);
    if (!process.waitForStarted(10000))
        return {};
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Sets an environment variable for one test and puts the old value back afterwards.
class CScopedEnvironment {
public:
    CScopedEnvironment(const char* pszName, const QString& strValue) : m_pszName(pszName) {
        if (qEnvironmentVariableIsSet(pszName))
            m_oldValue = qgetenv(pszName);
        if (strValue.isNull())
            qunsetenv(pszName);
        else
            qputenv(pszName, strValue.toUtf8());
    }
    ~CScopedEnvironment() {
        if (m_oldValue)
            qputenv(m_pszName, *m_oldValue);
        else
            qunsetenv(m_pszName);
    }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    const char* m_pszName;
    std::optional<QByteArray> m_oldValue;
};

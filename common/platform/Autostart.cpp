#include "common/platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString ConfigHome() {
    // Relative values are invalid and ignored, as the base-directory rules say.
    const QString strConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(strConfig))
        return strConfig;
    return QDir::homePath() + QLatin1StringView("/.config");
}

// strProgramPath as one argument of an Exec line: quoted, then escaped as a string value.
QString DesktopExecArgument(const QString& strProgramPath) {
    // Inside double quotes these four must carry a backslash; percent signs are field codes.
    QString strQuoted = QStringLiteral("\"");
    for (QChar ch : strProgramPath) {
        if (ch == u'"' || ch == u'`' || ch == u'$' || ch == u'\\')
            strQuoted += u'\\';
        if (ch == u'%')
            strQuoted += u'%';
        strQuoted += ch;
    }
    strQuoted += u'"';

    // The string-value escapes are undone before the quoting, so they are applied last.
    QString strValue;
    for (QChar ch : strQuoted) {
        switch (ch.unicode()) {
        case u'\\':
            strValue += QLatin1StringView("\\\\");
            break;
        case u'\n':
            strValue += QLatin1StringView("\\n");
            break;
        case u'\r':
            strValue += QLatin1StringView("\\r");
            break;
        case u'\t':
            strValue += QLatin1StringView("\\t");
            break;
        default:
            strValue += ch;
        }
    }
    return strValue;
}

} // namespace

QString AutostartEntryPath(const QString& strName) {
    return ConfigHome() + QLatin1StringView("/autostart/") + strName +
           QLatin1StringView(".desktop");
}

bool WriteAutostartEntry(const QString& strName, const QString& strProgramPath) {
    const QString strPath = AutostartEntryPath(strName);
    if (!QDir().mkpath(QFileInfo(strPath).path()))
        return false;
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString strEntry = QLatin1StringView("[Desktop Entry]\n"
                                               "Type=Application\n"
                                               "Name=") +
                             strName + QLatin1StringView("\nExec=") +
                             DesktopExecArgument(strProgramPath) + u'\n';
    file.write(strEntry.toUtf8());
    return file.commit();
}

bool RemoveAutostartEntry(const QString& strName) {
    QFile file(AutostartEntryPath(strName));
    return !file.exists() || file.remove();
}

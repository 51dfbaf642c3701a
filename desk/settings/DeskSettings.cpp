/*
 * Reads jovra.ini over a settings object that already holds its defaults. The reader's methods
 * take the target field by reference and write it only when the file has a usable value, so a bad
 * entry keeps its own default and does not disturb the others.
 */
#include "desk/settings/DeskSettings.h"

#include "common/ini/ProfileFile.h"
#include "common/platform/CodePage.h"

#include <climits>

namespace {

class IniReader {
public:
    explicit IniReader(const QString& strPath) : m_file(strPath) {}

    void Text(const QString& strSection, const QString& strKey, QString& strValue) const {
        // With an empty string as the fallback, a missing key and an empty value look alike, and
        // both leave strValue as the caller set it.
        const QString strRead = m_file.GetString(strSection, strKey, QString());
        if (!strRead.isEmpty())
            strValue = strRead;
    }

    // The whole value must be a decimal number in [nMin, nMax].
    void Number(const QString& strSection, const QString& strKey, int nMin, int nMax,
                int& nValue) const {
        // For a port limited to 1 to 65535, "3130" is stored, "70000" parses but is out of range,
        // and "80x" does not parse; the last two leave nValue unchanged.
        bool bNumber = false;
        const int nRead = m_file.GetString(strSection, strKey, QString()).toInt(&bNumber, 10);
        if (bNumber && nRead >= nMin && nRead <= nMax)
            nValue = nRead;
    }

private:
    ProfileFile m_file;
};

// Callers turn time-outs into milliseconds in an int.
constexpr int MAX_TIMEOUT_SECONDS = INT_MAX / 1000;

} // namespace

CDeskSettings LoadDeskSettings(const QString& strAppDir) {
    const IniReader reader(strAppDir + QLatin1StringView("jovra.ini"));
    const QString strServer = QStringLiteral("server");
    const QString strWeb = QStringLiteral("web");
    CDeskSettings settings;
    reader.Text(strServer, QStringLiteral("address"), settings.m_strServerAddress);
    reader.Number(strServer, QStringLiteral("port"), 1, 65535, settings.m_nServerPort);
    reader.Number(strServer, QStringLiteral("connect_timeout"), 1, MAX_TIMEOUT_SECONDS,
                  settings.m_nConnectTimeout);
    reader.Number(strServer, QStringLiteral("receive_timeout"), 1, MAX_TIMEOUT_SECONDS,
                  settings.m_nReceiveTimeout);
    // Already in milliseconds, so it needs no room for a later multiplication and may go up to
    // INT_MAX.
    reader.Number(strServer, QStringLiteral("reply_quiet_ms"), 1, INT_MAX,
                  settings.m_nReplyQuietMs);
    reader.Text(strWeb, QStringLiteral("product"), settings.m_strProductHost);
    reader.Text(strWeb, QStringLiteral("download"), settings.m_strDownloadHost);
    reader.Text(strWeb, QStringLiteral("forum"), settings.m_strForumHost);
    reader.Text(QStringLiteral("security"), QStringLiteral("package_key"),
                settings.m_strPackageKey);
    reader.Text(QStringLiteral("wine"), QStringLiteral("program"), settings.m_strWineProgram);

    QString strCodePage;
    // Held in a local until a trial conversion of "a" gives a result; otherwise the default code
    // page stays.
    reader.Text(QStringLiteral("text"), QStringLiteral("codepage"), strCodePage);
    // An unknown code page would turn every report into empty text.
    if (!strCodePage.isEmpty() && !ToCodePage(QStringLiteral("a"), strCodePage).isEmpty())
        settings.m_strCodePage = strCodePage;
    return settings;
}

#include "desk/serverlink/StartupReport.h"

#include "common/ini/ProfileFile.h"
#include "common/net/ReportConnection.h"
#include "common/net/ReportIdentity.h"
#include "desk/settings/UserConfig.h"

namespace {

// "0" on the first start of the installation. The key is set at once, so a first report that
// gets no answer is sent again as a later one.
QString TakeFirstStartFlag(const QString& strAppDir) {
    QString strFlag = QStringLiteral("1");
    ProfileFile::Edit(UserConfigPath(strAppDir), [&](ProfileFile& file) {
        const QString strValue = file.GetString(USERCFG_SECTION_SYSTEM, USERCFG_KEY_FIRSTSTART,
                                                QString(), FIRSTSTART_READ_SIZE);
        if (strValue.isEmpty() || strValue == u'0') {
            strFlag = QStringLiteral("0");
            file.SetString(USERCFG_SECTION_SYSTEM, USERCFG_KEY_FIRSTSTART, QStringLiteral("1"));
        }
    });
    return strFlag;
}

} // namespace

bool SendStartupReport(const QString& strAppDir, ReportConnection& connection,
                       const QDateTime& now) {
    // Without a connection the first start stays unreported and "firststart" untouched.
    if (!connection.ConnectReportServer())
        return false;
    const QString strFlag = TakeFirstStartFlag(strAppDir);
    return connection.SendRequest(ReportType::Startup, {FormatReportTime(now), strFlag})
        .has_value();
}

#include "common/net/ReportConnection.h"
#include "tests/support/CatalogFolder.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ServerLogs.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kProgramWaitMs = 20000;
const QString kUser = u"operator"_s;
const QString kPassword = u"长城 correct horse"_s;
const QString kMarkup = u"<b id=\"injected\">粗体</b><img src=x onerror=\"window.injected=1\">"_s;

// The first log line, which names the ports the server picked.
QJsonObject ListeningLine(const QString& strLog) {
    QFile file(strLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
    return line.contains(u"listening"_s) ? line : QJsonObject();
}

// A desktop of its own MAC, 00 1A 2B 0C 4D n.
ReportIdentitySource Desktop(char n) {
    return {[n] { return QByteArray("\x00\x1a\x2b\x0c\x4d", 5) + n; },
            [] { return u"10.20.30.40"_s; }};
}

class ServerProcess {
public:
    ServerProcess(const QString& strCatalog, const QString& strStore, const QStringList& extra)
        : m_strLog(m_dir.filePath(u"server.log"_s)) {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(JOVRA_SERVER_PROGRAM),
                        QStringList{u"--catalog"_s, strCatalog, u"--store"_s, strStore,
                                    u"--report-port"_s, u"0"_s, u"--http-port"_s, u"0"_s,
                                    u"--log"_s, m_strLog} +
                            extra);
    }
    ~ServerProcess() {
        m_process.terminate();
        m_process.waitForFinished(kProgramWaitMs);
    }

    // The first log line once the server listens; empty when it did not come up.
    QJsonObject Listening() {
        QJsonObject line;
        (void)QTest::qWaitFor(
            [&] {
                line = ListeningLine(m_strLog);
                return !line.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            kProgramWaitMs);
        return line;
    }

private:
    QTemporaryDir m_dir;
    const QString m_strLog;
    QProcess m_process;
};

bool RunToEnd(QProcess& process, const QString& strProgram, const QStringList& arguments,
              const QByteArray& input) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(strProgram, arguments);
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(kProgramWaitMs) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// The operator's whole visit in one browser session: the store filled by real report requests,
// the account made by `jovra-server user add`, every page in headless Chromium at desk and phone
// width, and the console's defences tried with the attacks they stop.
TEST(ConsoleBrowser, OperatorSeesWhatDesktopsReportedBehindTheLogin) {
    CatalogFolder catalog;
    ASSERT_TRUE(CopyDemoCatalog(catalog, true));
    QTemporaryDir work;
    const QString strStore = u"sqlite:"_s + work.filePath(u"reports.db"_s);

    QProcess userAdd;
    ASSERT_TRUE(RunToEnd(
        userAdd, QStringLiteral(JOVRA_SERVER_PROGRAM),
        {u"user"_s, u"add"_s, kUser, u"--catalog"_s, catalog.Path(), u"--store"_s, strStore},
        kPassword.toUtf8() + '\n'));

    const QString strCert = work.filePath(u"console.crt"_s);
    const QString strKey = work.filePath(u"console.key"_s);
    QProcess openssl;
    ASSERT_TRUE(RunToEnd(openssl, u"openssl"_s,
                         {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                          u"ec_paramgen_curve:P-256"_s, u"-nodes"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                          u"/CN=127.0.0.1"_s, u"-keyout"_s, strKey, u"-out"_s, strCert},
                         {}));

    // Signed at its start: 目录 shows each package's signature as valid.
    QProcess keygen;
    ASSERT_TRUE(RunToEnd(keygen, QStringLiteral(JOVRA_SERVER_PROGRAM),
                         {u"--keygen"_s, work.filePath(u"keys"_s)}, {}));
    ServerProcess server(
        catalog.Path(), strStore,
        {u"--console"_s, u"127.0.0.1:0"_s, u"--sign-key"_s, work.filePath(u"keys/jovra.key"_s)});
    const QJsonObject listening = server.Listening();
    ASSERT_TRUE(listening.contains(u"console_port"_s)) << QJsonDocument(listening).toJson().data();
    const quint16 nReportPort = quint16(listening.value(u"report_port"_s).toInt());
    ServerProcess tlsServer(catalog.Path(), strStore,
                            {u"--console"_s, u"127.0.0.1:0"_s, u"--console-cert"_s, strCert,
                             u"--console-key"_s, strKey});
    const QJsonObject tlsListening = tlsServer.Listening();
    ASSERT_TRUE(tlsListening.contains(u"console_port"_s));

    // Three desktops start and check their version, one of them twice; they run tools and send
    // feedback, one with markup and one with a spreadsheet formula.
    const auto exchange = [&](char nDesktop, ReportType eType, const QStringList& fields) {
        ReportConnection connection(LocalReportServer(nReportPort), Desktop(nDesktop));
        return connection.ReportExchange(eType, fields);
    };
    const QString strTime = QString::number(QDateTime::currentSecsSinceEpoch());
    for (const char nDesktop : {'\x01', '\x02', '\x03', '\x01'}) {
        ASSERT_EQ(exchange(nDesktop, ReportType::Startup, {strTime, u"0"_s}), u"OK"_s);
        ASSERT_TRUE(exchange(nDesktop, ReportType::Version, {u"0"_s, u"1.0.0"_s}));
    }
    for (const char nDesktop : {'\x01', '\x02'})
        ASSERT_EQ(exchange(nDesktop, ReportType::ToolRun, {u"2001"_s, u"0"_s, u"187"_s, strTime}),
                  u"OK"_s);
    ASSERT_EQ(exchange('\x03', ReportType::ToolRun, {u"2005"_s, u"0"_s, u"191"_s, strTime}),
              u"OK"_s);
    ASSERT_EQ(exchange('\x02', ReportType::Feedback, {strTime, u"0"_s, u"2001"_s, kMarkup}),
              u"OK"_s);
    ASSERT_EQ(exchange('\x03', ReportType::Feedback,
                       {strTime, u"0"_s, u"2005"_s, u"=HYPERLINK(\"http://x.example\",\"看\")"_s}),
              u"OK"_s);

    const QString strShots = QStringLiteral(JOVRA_CONSOLE_SHOTS);
    ASSERT_TRUE(QDir().mkpath(strShots));
    const QJsonObject config{
        {u"base"_s, u"http://127.0.0.1:%1"_s.arg(listening.value(u"console_port"_s).toInt())},
        {u"tls_base"_s,
         u"https://127.0.0.1:%1"_s.arg(tlsListening.value(u"console_port"_s).toInt())},
        {u"tls_ca"_s, strCert},
        {u"user"_s, kUser},
        {u"password"_s, kPassword},
        {u"expected"_s,
         QJsonObject{
             {u"today"_s, u"3"_s}, {u"days7"_s, u"3"_s}, {u"days30"_s, u"3"_s}, {u"starts"_s, 4}}},
        {u"markup"_s, kMarkup},
        {u"shots"_s, strShots}};
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(QStringLiteral(JOVRA_SYSTEM_PYTHON), {QStringLiteral(JOVRA_CONSOLE_BROWSER)});
    browser.write(QJsonDocument(config).toJson());
    browser.closeWriteChannel();
    ASSERT_TRUE(browser.waitForFinished(120000));
    EXPECT_EQ(browser.exitCode(), 0) << browser.readAll().toStdString();
}

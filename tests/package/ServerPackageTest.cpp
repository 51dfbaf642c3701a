#include "common/net/ReportConnection.h"
#include "tests/package/BuiltPackage.h"
#include "tests/support/ReportFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUnit = u"/lib/systemd/system/jovra-server.service"_s;
const QString kConfig = u"/etc/jovra/server.ini"_s;

class ServerPackageTest : public UnpackedPackageTest<ServerPackageTest> {
public:
    static QString PackageName() { return u"jovra-server"_s; }
};

QString ReadText(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(ServerPackageTest, LintianFindsNoError) {
    const auto [nCode, strReport] = RunTool(
        u"lintian"_s, {u"--fail-on"_s, u"error"_s, u"--tag-display-limit"_s, u"0"_s, s_strPackage});
    EXPECT_EQ(nCode, 0) << strReport.toStdString();
}

// systemd checks the unit as installed: its programs at their places in the scratch root.
TEST_F(ServerPackageTest, TheUnitPassesSystemdsCheck) {
    QTemporaryDir units;
    const QString strUnit = units.filePath(u"jovra-server.service"_s);
    QString strText = ReadText(Root(kUnit));
    ASSERT_TRUE(
        strText.contains(u"ExecStart=/usr/bin/jovra-server --config /etc/jovra/server.ini"_s));
    strText.replace(u"/usr/bin/jovra-server"_s, Root(u"/usr/bin/jovra-server"_s));
    QFile file(strUnit);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(strText.toUtf8());
    file.close();
    const auto [nCode, strReport] =
        RunTool(u"systemd-analyze"_s, {u"verify"_s, u"--man=no"_s, strUnit});
    EXPECT_EQ(nCode, 0);
    // Unknown settings are warnings only.
    EXPECT_TRUE(strReport.trimmed().isEmpty()) << strReport.toStdString();
}

// Every option that takes a value is in the configuration, explained; only the places in
// /var/lib/jovra are set.
TEST_F(ServerPackageTest, TheConfigurationIsAConffileThatNamesEveryOption) {
    const auto [nConffiles, strConffiles] =
        RunTool(u"dpkg-deb"_s, {u"-I"_s, s_strPackage, u"conffiles"_s});
    EXPECT_EQ(strConffiles.trimmed(), kConfig);
    const auto [nHelp, strHelp] = RunTool(Root(u"/usr/bin/jovra-server"_s), {u"--help"_s});
    QSet<QString> options;
    for (const QRegularExpressionMatch& match :
         QRegularExpression(u"--(?:[a-z_-]+, --)?([a-z_-]+) <"_s).globalMatch(strHelp))
        options.insert(match.captured(1));
    options -= {u"config"_s, u"keygen"_s};
    ASSERT_FALSE(options.isEmpty()) << strHelp.toStdString();

    QSet<QString> keys;
    QSet<QString> set;
    bool bExplained = false; // in a paragraph that a comment opens
    for (const QString& strLine : ReadText(Root(kConfig)).split(u'\n')) {
        const QRegularExpressionMatch key =
            QRegularExpression(u"^(;?)([a-z_-]+)="_s).match(strLine);
        if (key.hasMatch()) {
            keys.insert(key.captured(2));
            if (key.captured(1).isEmpty())
                set.insert(key.captured(2));
            EXPECT_TRUE(bExplained) << strLine.toStdString();
        } else {
            bExplained = strLine.startsWith(u"; "_s) || (bExplained && !strLine.isEmpty());
        }
    }
    const auto sorted = [](const QSet<QString>& names) {
        QStringList list(names.begin(), names.end());
        list.sort();
        return list.join(u' ').toStdString();
    };
    EXPECT_EQ(sorted(keys), sorted(options));
    EXPECT_EQ(sorted(set), "catalog store");
}

// The packaged server with the packaged configuration (the catalog, the store and the ports moved
// into the test's own), and the packaged publish adding a game that the next catalog request
// brings.
TEST_F(ServerPackageTest, ThePackagedServerServesAGameThePackagedPublishAdds) {
    QTemporaryDir state;
    const QString strCatalog = state.filePath(u"catalog"_s);
    ASSERT_TRUE(QDir().mkpath(strCatalog));
    const QString strProgram = Root(u"/usr/bin/jovra-server"_s);
    const QStringList configuration{u"--config"_s, Root(kConfig), u"--catalog"_s, strCatalog};
    QProcess server;
    server.start(strProgram,
                 configuration + QStringList{u"--store"_s, u"sqlite:"_s + state.filePath(u"r.db"_s),
                                             u"--report-port"_s, u"0"_s, u"--http-port"_s, u"0"_s});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.canReadLine() || server.state() == QProcess::NotRunning; }, 30000));
    ASSERT_TRUE(server.canReadLine()) << server.readAllStandardError().toStdString();
    const QJsonObject first = QJsonDocument::fromJson(server.readLine()).object();
    const quint16 nPort = quint16(first[u"report_port"].toInt());
    ASSERT_NE(nPort, 0);

    const auto [nPublished, strPublished] = RunTool(
        strProgram, QStringList{u"publish"_s} + configuration +
                        QStringList{u"game"_s, u"add"_s, u"1001"_s, u"--title"_s, u"星海征途"_s});
    ASSERT_EQ(nPublished, 0) << strPublished.toStdString();
    EXPECT_TRUE(strPublished.contains(u"games/1001.json: added"_s));

    const auto catalogReply = [nPort] {
        ReportConnection connection(LocalReportServer(nPort), FixedIdentity());
        return connection.ReportExchange(ReportType::Catalog, {u"0"_s}).value_or(QString());
    };
    EXPECT_TRUE(catalogReply().contains(u"星海征途"_s));
    // systemctl reload: the server goes on serving.
    ::kill(pid_t(server.processId()), SIGHUP);
    EXPECT_TRUE(catalogReply().contains(u"星海征途"_s));
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(30000));
    EXPECT_EQ(server.exitCode(), 0);
}

} // namespace

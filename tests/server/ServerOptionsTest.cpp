#include "server/app/ServerOptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ServerOptionsTest, ConfigFileGivesOptionsThatTheCommandLineOverrides) {
    QTemporaryDir dir;
    const QString strConfig = dir.filePath(u"server.ini"_s);
    QFile file(strConfig);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[other]\nreport-port=1\n[server]\ncatalog=/srv/catalog\nreport-port=4000\n"
               "http-port=4001\nlog=-\nmax-connections=50000\nthreads=4\n"
               "store=postgresql://jovra@db:5432/reports\nretention_days=30\n");
    file.close();

    const CommandLine fromFile = ParseServerOptions({u"jovra-server"_s, u"--config"_s, strConfig});
    ASSERT_TRUE(fromFile.options) << fromFile.strMessage.toStdString();
    EXPECT_EQ(fromFile.options->strCatalogDir, u"/srv/catalog"_s);
    EXPECT_EQ(fromFile.options->nReportPort, 4000);
    EXPECT_EQ(fromFile.options->nHttpPort, 4001);
    EXPECT_EQ(fromFile.options->strLogPath, u"-"_s);
    EXPECT_EQ(fromFile.options->nMaxConnections, 50000);
    EXPECT_EQ(fromFile.options->nThreads, 4);
    EXPECT_EQ(fromFile.options->strStoreUrl, u"postgresql://jovra@db:5432/reports"_s);
    EXPECT_EQ(fromFile.options->nRetentionDays, 30);

    const CommandLine overridden = ParseServerOptions(
        {u"jovra-server"_s, u"--report-port"_s, u"5000"_s, u"--config"_s, strConfig});
    ASSERT_TRUE(overridden.options);
    EXPECT_EQ(overridden.options->nReportPort, 5000);
    EXPECT_EQ(overridden.options->nHttpPort, 4001);
    EXPECT_EQ(overridden.options->nMaxConnections, 50000);
    EXPECT_EQ(overridden.options->nThreads, 4);
}

TEST(ServerOptionsTest, RefusesWhatCannotBeServedWith) {
    QTemporaryDir dir;
    const QString strConfig = dir.filePath(u"server.ini"_s);
    QFile file(strConfig);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[server]\ncatalog=/srv/catalog\nmax-connections=none\n");
    file.close();
    const struct {
        QStringList arguments;
        QString strMessage;
    } cases[] = {
        {{u"--config"_s, dir.filePath(u"missing.ini"_s)}, u"no config file"_s},
        {{u"--config"_s, strConfig}, u"--max-connections"_s},
        {{u"--catalog"_s, u"/c"_s, u"--threads"_s, u"-1"_s}, u"--threads"_s},
        {{u"--catalog"_s, u"/c"_s, u"--retention-days"_s, u"1"_s}, u"--retention-days"_s},
    };
    for (const auto& c : cases) {
        const CommandLine commandLine =
            ParseServerOptions(QStringList{u"jovra-server"_s} + c.arguments);
        EXPECT_FALSE(commandLine.options);
        EXPECT_TRUE(commandLine.strMessage.contains(c.strMessage))
            << commandLine.strMessage.toStdString();
    }
}

} // namespace

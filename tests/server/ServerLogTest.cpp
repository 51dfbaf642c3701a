#include "server/log/LimitedLog.h"
#include "server/log/ReportLog.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<QJsonObject> Lines(const QString& strPath) {
    QList<QJsonObject> lines;
    QFile file(strPath);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd())
            lines << QJsonDocument::fromJson(file.readLine()).object();
    }
    return lines;
}

QJsonObject From(const QString& strPeer) {
    return {{u"peer"_s, strPeer}, {u"refused"_s, u"closed without a request"_s}};
}

TEST(ServerLogTest, WritesEachKindAndPeerAddressOnceAMinuteWithItsCount) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"server.log"_s);
    ReportLog log(strPath);
    auto now = std::chrono::steady_clock::time_point();
    {
        LimitedLog limited(log, [&now] { return now; });
        for (int i = 0; i < 1000; ++i)
            limited.Write(u"closed"_s, From(u"10.0.0.1:%1"_s.arg(1000 + i)));
        limited.Write(u"closed"_s, From(u"10.0.0.2:5"_s));
        limited.Write(u"timed out"_s, From(u"10.0.0.1:7"_s));
        EXPECT_EQ(Lines(strPath).size(), 3);

        now += std::chrono::seconds(61);
        limited.Write(u"closed"_s, From(u"10.0.0.1:9"_s));
        const QList<QJsonObject> lines = Lines(strPath);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0][u"count"_s].toInt(), 1);
        EXPECT_EQ(lines[3][u"peer"_s].toString(), u"10.0.0.1:9"_s);
        EXPECT_EQ(lines[3][u"count"_s].toInt(), 1000);
        limited.Write(u"closed"_s, From(u"10.0.0.1:10"_s));
    }
    // What was counted but not yet written goes out at the end.
    const QList<QJsonObject> lines = Lines(strPath);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4][u"peer"_s].toString(), u"10.0.0.1:10"_s);
    EXPECT_EQ(lines[4][u"count"_s].toInt(), 1);
}

TEST(ServerLogTest, EachLineIsOneObjectWithItsTimeOfWriting) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"server.log"_s);
    ReportLog log(strPath);
    const QList<QJsonObject> entries{
        {}, {{u"peer"_s, u"1.2.3.4:5"_s}, {u"bytes"_s, 3}}, {{u"able"_s, 1}, {u"zeta"_s, u"z"_s}}};
    for (const QJsonObject& entry : entries)
        log.Write(entry);
    const QList<QJsonObject> lines = Lines(strPath);
    ASSERT_EQ(lines.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QJsonObject line = lines[i];
        EXPECT_TRUE(
            QDateTime::fromString(line.take(u"at"_s).toString(), Qt::ISODateWithMs).isValid());
        EXPECT_EQ(line, entries[i]);
    }
}

TEST(ServerLogTest, ReopenWritesToANewFileAfterARotation) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"server.log"_s);
    ReportLog log(strPath);
    log.Write({{u"line"_s, 1}});
    ASSERT_TRUE(QFile::rename(strPath, strPath + u".1"_s));
    log.Write({{u"line"_s, 2}});
    log.Reopen();
    log.Write({{u"line"_s, 3}});
    EXPECT_EQ(Lines(strPath + u".1"_s).size(), 2);
    const QList<QJsonObject> lines = Lines(strPath);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][u"line"_s].toInt(), 3);
}

} // namespace

#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <httplib.h>

using namespace Qt::StringLiterals;

namespace {

// A Page left at its defaults, with status 0, stands for a request that got no answer at all.
struct Page {
    int nStatus = 0;
    std::string body;
    std::string contentType;
    httplib::Headers headers;

    std::string Header(const char* pszName) const {
        const auto it = headers.find(pszName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// The path goes out exactly as written here.
Page Get(const ServerHarness& harness, const std::string& path,
         const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", harness.HttpPort());
    // Without this the client could encode the path again, and a case such as %2e%2e would no
    // longer reach the server as written.
    client.set_url_encode(false);
    const httplib::Result result = client.Get(path, headers);
    if (!result)
        return {};
    return {result->status, result->body, result->get_header_value("Content-Type"),
            result->headers};
}

// The values run 0, 7, 14 and so on and repeat only after 251 bytes, as 251 is prime. Bytes next
// to each other differ, so a range that starts one byte off does not match.
std::string FileBody(int nSize) {
    std::string body(size_t(nSize), '\0');
    for (int i = 0; i < nSize; ++i)
        body[size_t(i)] = char(i * 7 % 251);
    return body;
}

bool Contains(const std::string& text, const QString& strPart) {
    return text.find(strPart.toStdString()) != std::string::npos;
}

TEST(WebSiteTest, ServesTheCatalogFilesAndNothingOutsideThem) {
    ServerHarness harness;
    harness.Catalog().Write(u"files/icons/1001.png"_s, "\x89PNG icon");
    harness.Catalog().Write(u"files/packages/clock.zip"_s, QByteArray("PK\x03\x04\0zip", 8));
    harness.Catalog().AddGame(1001, 100, u"secret title"_s);
    ASSERT_TRUE(harness.Start());

    const Page icon = Get(harness, "/files/icons/1001.png");
    EXPECT_EQ(icon.nStatus, 200);
    EXPECT_EQ(icon.body, "\x89PNG icon");
    EXPECT_EQ(icon.contentType, "image/png");
    const Page package = Get(harness, "/files/packages/clock.zip");
    EXPECT_EQ(package.body, std::string("PK\x03\x04\0zip", 8));
    EXPECT_EQ(package.contentType, "application/zip");

    // Two ways out of the files folder, one plain and one percent-encoded, then a folder, a
    // doubled slash, a missing file and a catalog path without /files. The status of the refusal
    // is left open, but the title from games/1001.json must not appear in the answer.
    for (const char* pszPath :
         {"/files/../games/1001.json", "/files/%2e%2e/games/1001.json", "/files/icons/",
          "/files/icons//1001.png", "/files/missing.zip", "/games/1001.json"}) {
        const Page page = Get(harness, pszPath);
        EXPECT_NE(page.nStatus, 200) << pszPath;
        EXPECT_FALSE(Contains(page.body, u"secret title"_s)) << pszPath;
    }
}

TEST(WebSiteTest, ServesOneByteRangeOfTheVersionIfRangeNames) {
    const std::string body = FileBody(1000);
    ServerHarness harness;
    harness.Catalog().Write(u"files/packages/tool.zip"_s, QByteArray::fromStdString(body));
    ASSERT_TRUE(harness.Start());
    const Page whole = Get(harness, "/files/packages/tool.zip");
    const std::string etag = whole.Header("ETag");
    const std::string lastModified = whole.Header("Last-Modified");
    ASSERT_EQ(whole.body, body);
    EXPECT_TRUE(etag.size() > 2 && etag.front() == '"' && etag.back() == '"') << etag;
    // An HTTP date is RFC 2822's with the zone written "GMT", which Qt does not read.
    const QDateTime modified =
        QFileInfo(harness.Catalog().Path() + u"/files/packages/tool.zip"_s).lastModified().toUTC();
    // An HTTP date has whole seconds, so the file's milliseconds are taken off: 08:05:09.750 is
    // compared as 08:05:09.
    EXPECT_EQ(
        QDateTime::fromString(QString::fromStdString(lastModified).replace(u"GMT"_s, u"+0000"_s),
                              Qt::RFC2822Date),
        modified.addMSecs(-modified.time().msec()))
        << lastModified;

    // A range reaching past the end is cut to it, 990-2000 giving 990 to 999, but one starting at
    // 1000 has no byte to send and gets 416. Two ranges at once are answered with the whole file.
    // If-Range must match first: with another version's tag even bytes=1000- gives 200, not 416,
    // and a weak W/ tag does not count as a match.
    const struct {
        std::string range;
        std::string ifRange; // empty: none
        int nStatus;
        int nFirst; // of the body sent
        int nLast;
    } cases[] = {
        {"bytes=0-99", "", 206, 0, 99},
        {"bytes=900-", "", 206, 900, 999},
        {"bytes=-100", "", 206, 900, 999},
        {"bytes=990-2000", "", 206, 990, 999},
        {"bytes=-5000", "", 206, 0, 999},
        {"bytes=1000-", "", 416, 0, -1},
        {"bytes=0-1,5-6", "", 200, 0, 999},
        {"bytes=500-", etag, 206, 500, 999},
        {"bytes=500-", lastModified, 206, 500, 999},
        {"bytes=500-", "\"another version\"", 200, 0, 999},
        {"bytes=500-", "W/" + etag, 200, 0, 999},
        {"bytes=1000-", "\"another version\"", 200, 0, 999},
    };
    // Each request's line is in before the next request, so that the last line is always its own.
    qsizetype nRequests = 1;
    ASSERT_EQ(AwaitRequestLines(harness, u"file"_s, nRequests).size(), nRequests);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.range + " If-Range: " + test.ifRange);
        httplib::Headers headers{{"Range", test.range}};
        if (!test.ifRange.empty())
            headers.emplace("If-Range", test.ifRange);
        const Page page = Get(harness, "/files/packages/tool.zip", headers);
        // For 416 the first byte 0 and the last -1 make a length of 0, so an empty body is
        // expected.
        const std::string sent =
            body.substr(size_t(test.nFirst), size_t(test.nLast - test.nFirst + 1));

        EXPECT_EQ(page.nStatus, test.nStatus);
        EXPECT_EQ(page.body, sent);
        EXPECT_EQ(page.Header("ETag"), etag);
        EXPECT_EQ(page.Header("Last-Modified"), lastModified);
        if (test.nStatus == 206) {
            EXPECT_EQ(page.Header("Content-Range"), "bytes " + std::to_string(test.nFirst) + '-' +
                                                        std::to_string(test.nLast) + "/1000");
        }
        if (test.nStatus == 416) {
            EXPECT_EQ(page.Header("Content-Range"), "bytes */1000");
        }
        const QList<QJsonObject> lines = AwaitRequestLines(harness, u"file"_s, ++nRequests);
        ASSERT_EQ(lines.size(), nRequests);
        const QJsonObject& line = lines.constLast();
        EXPECT_EQ(line[u"path"_s].toString(), u"packages/tool.zip"_s);
        // The range is logged as it was sent, even where the whole file went out. The bytes field
        // counts the body, 10 for 990-2000.
        EXPECT_EQ(line[u"range"_s].toString().toStdString(), test.range);
        EXPECT_EQ(line[u"status"_s].toInt(), test.nStatus);
        EXPECT_EQ(line[u"bytes"_s].toInteger(), qint64(sent.size()));
    }
}

TEST(WebSiteTest, ChangedFileIsSentWholeToARangeForTheOldVersion) {
    ServerHarness harness;
    harness.Catalog().Write(u"files/packages/tool.zip"_s, "first version");
    ASSERT_TRUE(harness.Start());
    const std::string oldTag = Get(harness, "/files/packages/tool.zip").Header("ETag");
    // Same path, new content. Had the range been honoured, a client already holding "first " would
    // have added "cond version" to it, a mix of both files.
    harness.Catalog().Write(u"files/packages/tool.zip"_s, "the second version");

    const Page page =
        Get(harness, "/files/packages/tool.zip", {{"Range", "bytes=6-"}, {"If-Range", oldTag}});
    EXPECT_EQ(page.nStatus, 200);
    EXPECT_EQ(page.body, "the second version");
    EXPECT_NE(page.Header("ETag"), oldTag);
}

TEST(WebSiteTest, LoadingPageBringsUpTheAddressInQ) {
    ServerHarness harness;
    ASSERT_TRUE(harness.Start());
    const struct {
        std::string query;
        std::optional<QString> target;
    } cases[] = {
        {"q=127.0.0.1:8130/jv_intro.php?aid=5", u"http://127.0.0.1:8130/jv_intro.php?aid=5"_s},
        {"q=https://example.com/a", u"https://example.com/a"_s},
        {"q=example.com/x?b=1&c=2", u"http://example.com/x?b=1&amp;c=2"_s},
        {"q=example.com/%E4%B8%AD", u"http://example.com/%E4%B8%AD"_s},
        {"q=javascript:alert(1)", std::nullopt},
        {"q=", std::nullopt},
        {"x=example.com", std::nullopt},
    };
    for (const auto& c : cases) {
        const Page page = Get(harness, "/load/LoadingPage.htm?" + c.query);
        if (c.target) {
            EXPECT_EQ(page.nStatus, 200) << c.query;
            EXPECT_TRUE(Contains(page.body, u"content=\"0;url="_s + *c.target + u'"'))
                << c.query << "\n"
                << page.body;
        } else {
            EXPECT_EQ(page.nStatus, 400) << c.query;
            EXPECT_FALSE(Contains(page.body, u"url="_s)) << c.query;
        }
    }
    // Decoded, this would close the attribute's quote and open a script element; it must not come
    // back as markup.
    const Page hostile = Get(harness, "/load/LoadingPage.htm?q=example.com/%22%3E%3Cscript%3E");
    EXPECT_FALSE(Contains(hostile.body, u"<script>"_s));
}

TEST(WebSiteTest, IntroductionPageDescribesTheEntryAsTheCatalogNowHasIt) {
    ServerHarness harness;
    harness.Catalog().AddGame(1001, 100, u"星海征途"_s, {{u"info"_s, u"驾驶星舰"_s}});
    harness.Catalog().AddTool(2005, 191, 0, 101, u"系统信息"_s,
                              {{u"info"_s, u"a <b>bold</b> claim"_s}, {u"version"_s, u"1.2"_s}});
    ASSERT_TRUE(harness.Start());

    const Page tool = Get(harness, "/jv_intro.php?aid=2005");
    EXPECT_EQ(tool.nStatus, 200);
    EXPECT_TRUE(Contains(tool.body, u"<h1>系统信息</h1>"_s));
    EXPECT_TRUE(Contains(tool.body, u"a &lt;b&gt;bold&lt;/b&gt; claim"_s));
    EXPECT_TRUE(Contains(tool.body, u"1.2"_s));
    // A game's page goes by a longer number: 100111 brings up game 1001, while tool 2005 is found
    // by its own id.
    EXPECT_TRUE(Contains(Get(harness, "/jv_intro.php?aid=100111").body, u"驾驶星舰"_s));
    // An id not in the catalog, one that is no number and none at all get the same 404.
    for (const char* pszPath : {"/jv_intro.php?aid=4242", "/jv_intro.php?aid=abc", "/jv_intro.php"})
        EXPECT_EQ(Get(harness, pszPath).nStatus, 404) << pszPath;

    // Writes tool 2005 anew under the running server; the next request must show the new title.
    harness.Catalog().AddTool(2005, 191, 0, 102, u"系统信息二"_s);
    EXPECT_TRUE(Contains(Get(harness, "/jv_intro.php?aid=2005").body, u"<h1>系统信息二</h1>"_s));
}

TEST(WebSiteTest, ServesTheProductPages) {
    ServerHarness harness;
    ASSERT_TRUE(harness.Start());
    for (const char* pszPath : {"/", "/desk/", "/desk/jc.shtml", "/forum-1122-1.html"}) {
        const Page page = Get(harness, pszPath);
        EXPECT_EQ(page.nStatus, 200) << pszPath;
        EXPECT_EQ(page.contentType, "text/html; charset=utf-8") << pszPath;
        EXPECT_TRUE(Contains(page.body, u"<h1>"_s)) << pszPath;
    }
}

TEST(WebSiteTest, OversizedHeadsGet431AndStalledClientsHoldNobodyUp) {
    ServerHarness harness;
    harness.Catalog().Write(u"files/icons/1001.png"_s, "\x89PNG icon");
    ASSERT_TRUE(harness.Start());
    std::vector<UniqueFd> stalled;
    for (int i = 0; i < 20; ++i) {
        stalled.push_back(ConnectedSocket(harness.HttpPort()));
        send(stalled.back().Get(), "GET /files/icons/1001.png HTTP/1.1\r\nHo", 38, MSG_NOSIGNAL);
    }
    EXPECT_EQ(Get(harness, "/files/icons/1001.png").body, "\x89PNG icon");

    const QByteArray oversized =
        "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n";
    EXPECT_TRUE(RawExchange(harness.HttpPort(), oversized, false).startsWith("HTTP/1.1 431 "));
    EXPECT_TRUE(
        RawExchange(harness.HttpPort(), "NOT HTTP\r\n\r\n", false).startsWith("HTTP/1.1 400 "));

    // The client time-out (1 s) ends each stalled request; the log has one line for them all.
    for (UniqueFd& socket : stalled)
        EXPECT_EQ(RawReceive(socket), QByteArray());
    QList<QJsonObject> timedOut;
    for (const QJsonObject& line : harness.LogLines(u"http_problem"_s)) {
        if (line[u"http_problem"_s] == u"no complete request in time"_s)
            timedOut << line;
    }
    ASSERT_EQ(timedOut.size(), 1);
    EXPECT_EQ(timedOut[0][u"count"_s].toInt(), 1);
}

} // namespace

// Feeds arbitrary bytes to the HTTP side as one request head: through the head parser with the
// listener's limits, then, once it parses, to the site's pages on a small catalog.
// Checks: a file reply is a part of a regular file under the catalog's files/ and within it; a 206
// says its range in Content-Range; the status is one the site sends.
#include "fuzz/server/ServerSandbox.h"
#include "server/catalog/LiveCatalog.h"
#include "server/listen/HttpHead.h"
#include "server/log/LimitedLog.h"
#include "server/log/ReportLog.h"
#include "server/web/WebSite.h"

#include <QFileInfo>

#include <boost/asio/buffer.hpp>

#include <cstdint>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t kMaxHeaderBytes = 8192;

struct Site {
    LiveCatalog catalog{SandboxCatalog(), [](const QString&) {}};
    ReportLog log{u"/dev/null"_s};
    LimitedLog limitedLog{log};
    std::unique_ptr<WebSite> pSite;

    Site() {
        QString strError;
        if (!catalog.Start(strError))
            FuzzFail("the sandbox catalog does not load");
        WebSettings settings;
        settings.strCatalogDir = SandboxCatalog();
        settings.http.nLoops = 1;
        pSite = std::make_unique<WebSite>(settings, catalog, log, limitedLog);
    }
};

std::string HeaderOf(const HttpReply& reply, const std::string& name) {
    for (const auto& [key, value] : reply.headers) {
        if (key == name)
            return value;
    }
    return {};
}

void CheckFile(const HttpReply& reply) {
    char szPath[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(reply.pFile->Get());
    if (readlink(link.c_str(), szPath, sizeof szPath - 1) <= 0)
        FuzzFail("a file reply without an open file");
    const QString strFiles = QFileInfo(SandboxCatalog() + u"/files"_s).canonicalFilePath() + u'/';
    if (!QString::fromLocal8Bit(szPath).startsWith(strFiles))
        FuzzFail("a file outside files/ is served");
    struct stat status {};
    if (fstat(reply.pFile->Get(), &status) != 0 || !S_ISREG(status.st_mode))
        FuzzFail("a file reply that is no regular file");
    if (reply.nFileOffset < 0 || reply.nFileLength < 0 ||
        reply.nFileOffset + reply.nFileLength > status.st_size)
        FuzzFail("a file reply beyond the file");
    if (reply.nStatus == 206 && HeaderOf(reply, "Content-Range") !=
                                    "bytes " + std::to_string(reply.nFileOffset) + '-' +
                                        std::to_string(reply.nFileOffset + reply.nFileLength - 1) +
                                        '/' + std::to_string(status.st_size))
        FuzzFail("a 206 whose Content-Range is not its part");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static Site site;
    HttpHeadParser parser;
    LimitHttpParser(parser, kMaxHeaderBytes);
    boost::system::error_code error;
    size_t nUsed = 0;
    while (nUsed < nSize && !parser.is_header_done() && !error)
        nUsed += parser.put(boost::asio::buffer(pData + nUsed, nSize - nUsed), error);
    if (error || !parser.is_header_done())
        return 0;
    HttpReply reply = site.pSite->Answer(HttpRequestOf(parser, u"127.0.0.1:5"_s));
    static const std::set<int> statuses{200, 206, 400, 404, 405, 416};
    if (!statuses.contains(reply.nStatus))
        FuzzFail("an unexpected status");
    if (reply.pFile)
        CheckFile(reply);
    else if (reply.nStatus == 200 || reply.nStatus == 206 ? reply.body.empty() : false)
        FuzzFail("a page without a body");
    if (reply.sent)
        reply.sent(0);
    return 0;
}

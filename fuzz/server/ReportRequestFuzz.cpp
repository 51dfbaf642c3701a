// Feeds arbitrary bytes to the report side as a connection brings them: in pieces (the first
// byte gives their size) through the framing, then the request whole to the service's parsing and
// replies on a small catalog.
// Checks: a complete request ends at its first two zero bytes and within the size limit; the
// service either refuses it with a reason and no reply, or records one entry naming the request
// and replies with text that ends in its one zero byte and fits the reply limit of its type.
#include "common/net/ReportFraming.h"
#include "fuzz/server/ServerSandbox.h"
#include "server/catalog/LiveCatalog.h"
#include "server/listen/ReportFrame.h"
#include "server/report/ReportService.h"

#include <QJsonObject>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMaxRequestBytes = 8192;

class CheckingSink : public ReportSink {
public:
    void Record(QJsonObject entry, std::function<void()> done) override {
        ++nRecords;
        lastEntry = std::move(entry);
        done();
    }
    int nRecords = 0;
    QJsonObject lastEntry;
};

struct Service {
    LiveCatalog catalog{SandboxCatalog(), [](const QString&) {}};
    CheckingSink sink;
    std::unique_ptr<ReportService> pService;

    Service() {
        QString strError;
        if (!catalog.Start(strError))
            FuzzFail("the sandbox catalog does not load");
        pService = std::make_unique<ReportService>(
            ServiceSettings{u"http://127.0.0.1:8130"_s, u"GBK"_s}, catalog, sink);
    }
};

void CheckAnswer(Service& service, const QByteArray& request) {
    const int nRecordsBefore = service.sink.nRecords;
    QString strRefusal;
    std::optional<QByteArray> reply;
    service.pService->Answer(
        request, u"127.0.0.1:5"_s,
        [&](const QString& strReason, qsizetype) {
            strRefusal = strReason.isEmpty() ? u"?"_s : strReason;
        },
        [&](QByteArray bytes) {
            if (reply)
                FuzzFail("two replies to one request");
            reply = std::move(bytes);
        });
    if (!reply)
        FuzzFail("no reply");
    const bool bRecorded = service.sink.nRecords == nRecordsBefore + 1;
    if (!strRefusal.isEmpty()) {
        if (!reply->isEmpty() || bRecorded)
            FuzzFail("a refused request was answered or recorded");
        return;
    }
    if (!bRecorded || service.sink.lastEntry[u"request"_s].toString().isEmpty())
        FuzzFail("an answered request was not recorded with its type");
    const RequestParse parse = ParseRequest(request, u"GBK"_s);
    if (!parse.request)
        FuzzFail("an answered request does not parse");
    if (!reply->endsWith('\0') || reply->indexOf('\0') != reply->size() - 1)
        FuzzFail("a reply does not end in its one zero byte");
    if (reply->size() > LayoutOf(parse.request->eType).nReplyLimit)
        FuzzFail("a reply over its type's limit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static Service service;
    if (nSize == 0)
        return 0;
    const qsizetype nPiece = qMax(1, int(pData[0]));
    const QByteArray bytes(reinterpret_cast<const char*>(pData + 1), qsizetype(nSize - 1));
    QByteArray received;
    for (qsizetype nAt = 0; nAt < bytes.size(); nAt += nPiece) {
        received += bytes.mid(nAt, nPiece);
        const qsizetype nEnd = ReportRequestEnd(received, kMaxRequestBytes);
        if (nEnd < 0) {
            if (received.size() <= kMaxRequestBytes)
                FuzzFail("refused as too large within the limit");
            return 0;
        }
        if (nEnd > 0) {
            const QByteArray request = received.left(nEnd);
            if (nEnd > kMaxRequestBytes || !request.endsWith(QByteArrayView("\0\0", 2)) ||
                request.indexOf(QByteArrayView("\0\0", 2)) != nEnd - 2)
                FuzzFail("a request that does not end at its first two zero bytes");
            CheckAnswer(service, request);
            return 0;
        }
    }
    return 0;
}

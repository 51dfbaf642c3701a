#include "server/web/FileResponse.h"

#include "server/log/ReportLog.h"
#include "server/web/ByteRange.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <httplib.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kBlockBytes = 256 << 10;

struct Validators {
    std::string etag;
    std::string lastModified;
};

// Size and modification time in milliseconds: a file rewritten in place gets another tag.
Validators ValidatorsOf(const QFileInfo& info) {
    const QDateTime modified = info.lastModified().toUTC();
    return {u"\"%1-%2\""_s.arg(info.size(), 0, 16)
                .arg(modified.toMSecsSinceEpoch(), 0, 16)
                .toStdString(),
            QLocale::c().toString(modified, u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s).toStdString()};
}

// A range applies only to the version of the file that If-Range names.
bool RangeApplies(const httplib::Request& request, const Validators& validators) {
    if (!request.has_header("If-Range"))
        return true;
    const std::string value = request.get_header_value("If-Range");
    return value == validators.etag || value == validators.lastModified;
}

// What the content provider reads from and counts, alive until the response is gone.
struct Delivery {
    QFile file;
    qint64 nFirst = 0;
    qint64 nSent = 0;
    QByteArray buffer;
};

} // namespace

QJsonObject FileRequestEntry(const httplib::Request& request, const QString& strName) {
    QJsonObject entry{{u"request"_s, u"file"_s},
                      {u"peer"_s, QString::fromStdString(request.remote_addr)},
                      {u"path"_s, strName}};
    if (request.has_header("Range"))
        entry.insert(u"range"_s, QString::fromStdString(request.get_header_value("Range")));
    return entry;
}

bool SendFile(const QString& strPath, const std::string& contentType,
              const httplib::Request& request, httplib::Response& response, QJsonObject entry,
              ReportLog& log) {
    auto pDelivery = std::make_shared<Delivery>();
    pDelivery->file.setFileName(strPath);
    if (!pDelivery->file.open(QIODevice::ReadOnly))
        return false;
    const qint64 nSize = pDelivery->file.size();
    const Validators validators = ValidatorsOf(QFileInfo(strPath));
    response.set_header("ETag", validators.etag);
    response.set_header("Last-Modified", validators.lastModified);
    response.set_header("Accept-Ranges", "bytes");

    ByteRange range;
    if (request.has_header("Range") && RangeApplies(request, validators))
        range = ParseByteRange(request.get_header_value("Range"), nSize);
    if (range.eKind == ByteRange::Kind::Unsatisfiable) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(nSize));
        entry.insert(u"status"_s, 416);
        entry.insert(u"bytes"_s, 0);
        log.Write(entry);
        return true;
    }
    if (range.eKind == ByteRange::Kind::Part) {
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(range.nFirst) + '-' +
                                                 std::to_string(range.nLast) + '/' +
                                                 std::to_string(nSize));
    } else {
        response.status = 200;
        range.nLast = nSize - 1;
    }
    entry.insert(u"status"_s, response.status);
    const qint64 nLength = range.nLast - range.nFirst + 1;
    if (nLength == 0) {
        response.set_content(std::string(), contentType);
        entry.insert(u"bytes"_s, 0);
        log.Write(entry);
        return true;
    }
    pDelivery->nFirst = range.nFirst;
    response.set_content_provider(
        size_t(nLength), contentType,
        [pDelivery](size_t nOffset, size_t nWanted, httplib::DataSink& sink) {
            Delivery& delivery = *pDelivery;
            delivery.buffer.resize(qMin(qint64(nWanted), kBlockBytes));
            if (!delivery.file.seek(delivery.nFirst + qint64(nOffset)))
                return false;
            const qint64 nRead = delivery.file.read(delivery.buffer.data(), delivery.buffer.size());
            if (nRead <= 0 || !sink.write(delivery.buffer.constData(), size_t(nRead)))
                return false;
            delivery.nSent += nRead;
            return true;
        },
        [pDelivery, entry, &log](bool) mutable {
            entry.insert(u"bytes"_s, pDelivery->nSent);
            log.Write(entry);
        });
    return true;
}

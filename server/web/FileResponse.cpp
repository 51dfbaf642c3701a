#include "server/web/FileResponse.h"

#include "server/log/ReportLog.h"
#include "server/web/ByteRange.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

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
bool RangeApplies(const HttpRequest& request, const Validators& validators) {
    const std::string* pIfRange = request.Header("If-Range");
    return !pIfRange || *pIfRange == validators.etag || *pIfRange == validators.lastModified;
}

QString PeerAddress(const QString& strPeer) {
    return strPeer.left(strPeer.lastIndexOf(u':'));
}

} // namespace

QJsonObject FileRequestEntry(const HttpRequest& request, const QString& strName) {
    QJsonObject entry{
        {u"request"_s, u"file"_s}, {u"peer"_s, PeerAddress(request.strPeer)}, {u"path"_s, strName}};
    if (const std::string* pRange = request.Header("Range"))
        entry.insert(u"range"_s, QString::fromStdString(*pRange));
    return entry;
}

std::optional<HttpReply> FileReply(const QString& strPath, const std::string& contentType,
                                   const HttpRequest& request, QJsonObject entry, ReportLog& log) {
    auto pFile = std::make_shared<UniqueFd>(
        ::open(QFile::encodeName(strPath).constData(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!pFile->IsValid() || fstat(pFile->Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const qint64 nSize = status.st_size;
    const Validators validators = ValidatorsOf(QFileInfo(strPath));
    HttpReply reply;
    reply.headers = {{"ETag", validators.etag},
                     {"Last-Modified", validators.lastModified},
                     {"Accept-Ranges", "bytes"}};

    ByteRange range;
    const std::string* pRange = request.Header("Range");
    if (pRange && RangeApplies(request, validators))
        range = ParseByteRange(*pRange, nSize);
    if (range.eKind == ByteRange::Kind::Unsatisfiable) {
        reply.nStatus = 416;
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(nSize));
    } else if (range.eKind == ByteRange::Kind::Part) {
        reply.nStatus = 206;
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.nFirst) + '-' +
                                                        std::to_string(range.nLast) + '/' +
                                                        std::to_string(nSize));
    } else {
        range.nLast = nSize - 1;
    }
    if (reply.nStatus != 416) {
        reply.headers.emplace_back("Content-Type", contentType);
        reply.pFile = std::move(pFile);
        reply.nFileOffset = range.nFirst;
        reply.nFileLength = range.nLast - range.nFirst + 1;
    }
    entry.insert(u"status"_s, reply.nStatus);
    reply.sent = [entry, &log](qint64 nBytes) mutable {
        entry.insert(u"bytes"_s, nBytes);
        log.Write(entry);
    };
    return reply;
}

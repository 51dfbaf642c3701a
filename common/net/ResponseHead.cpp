/*
 * Supports continuing a download: ResumeValidator picks the header value that identifies the body,
 * and ParseContentRange reads which bytes a response carries.
 */
#include "common/net/ResponseHead.h"

#include "common/net/CurlLibrary.h"

#include <QRegularExpression>

namespace {

// A weak tag ("W/...") may stand for bodies that differ byte for byte.
bool IsStrongEtag(const QByteArray& etag) {
    // The size check stops a lone quote from passing as both the opening and the closing one.
    return etag.size() >= 2 && etag.startsWith('"') && etag.endsWith('"');
}

bool IsStrongDate(const ResponseHead& head) {
    const CurlLibrary* pCurl = Curl();
    if (!pCurl)
        return false;
    const time_t nModified = pCurl->getdate(head.lastModified.constData(), nullptr);
    const time_t nDate = pCurl->getdate(head.date.constData(), nullptr);
    // getdate gives -1 for a date it cannot read, and one unreadable date is enough to refuse.
    return nModified != -1 && nDate != -1 && nDate - nModified >= 1;
}

} // namespace

QByteArray ResumeValidator(const ResponseHead& head) {
    if (IsStrongEtag(head.etag))
        return head.etag;
    if (!head.lastModified.isEmpty() && IsStrongDate(head))
        return head.lastModified;
    return {};
}

std::optional<ContentRange> ParseContentRange(const QByteArray& value) {
    // At most 18 digits, so that no number can overflow a qint64.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^bytes (\d{1,18})-(\d{1,18})/(\d{1,18}|\*)$)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(value.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range;
    range.nFirst = match.captured(1).toLongLong();
    range.nLast = match.captured(2).toLongLong();
    range.nTotal = match.captured(3) == u'*' ? -1 : match.captured(3).toLongLong();
    // nLast is inclusive: with a total of 100 it may be 99 at most. An unknown total skips that
    // test.
    if (range.nLast < range.nFirst || (range.nTotal >= 0 && range.nLast >= range.nTotal))
        return std::nullopt;
    return range;
}

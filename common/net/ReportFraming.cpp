/*
 * Builds and checks requests and decodes replies. A request is "^", the type digit, DC1, a
 * ten-digit length, the fields with a DC1 ahead of each, an end marker and two zero bytes.
 * BuildRequestText and ParseRequest both take the differences between types from LayoutOf, so a
 * changed layout applies to both. Lengths count the characters of the QString, not the bytes in
 * the code page.
 */
#include "common/net/ReportFraming.h"

#include "common/platform/CodePage.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kLengthDigits = 10;
// "^", the type digit, DC1 and the length field.
constexpr qsizetype kHeaderSize = 3 + kLengthDigits;

QString EndMarker(const ReportLayout& layout) {
    return layout.bDc1BeforeEnd ? QString(DC1) + u'~' : u"~"_s;
}

RequestParse Refused(const char* pszWhy) {
    return {std::nullopt, QString::fromLatin1(pszWhy)};
}

bool AllDigits(QStringView text) {
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

const ReportLayout& LayoutOf(ReportType eType) {
    static const ReportLayout startup{4, true, 512};
    static const ReportLayout version{4, false, 512};
    static const ReportLayout catalog{3, true, 102400};
    static const ReportLayout order{3, false, 512};
    static const ReportLayout toolRun{6, false, 512};
    // The last number is a zero-based index: the sixth and last field is the one counted twice.
    static const ReportLayout feedback{6, true, 2048, 5};
    switch (eType) {
    case ReportType::Startup:
        return startup;
    case ReportType::Version:
        return version;
    case ReportType::Catalog:
        return catalog;
    case ReportType::Order:
        return order;
    case ReportType::ToolRun:
        return toolRun;
    case ReportType::Feedback:
        break;
    }
    return feedback;
}

// The inverse of ReportTypeDigit; a new type needs a case here as well, or ParseRequest refuses
// it.
std::optional<ReportType> ReportTypeFromDigit(QChar digit) {
    switch (digit.unicode()) {
    case u'1':
        return ReportType::Version;
    case u'2':
        return ReportType::Startup;
    case u'3':
        return ReportType::Catalog;
    case u'4':
        return ReportType::Feedback;
    case u'8':
        return ReportType::ToolRun;
    case u'9':
        return ReportType::Order;
    default:
        return std::nullopt;
    }
}

// Works only while the enum values stay between 0 and 9.
QChar ReportTypeDigit(ReportType eType) {
    return QChar(u'0' + static_cast<int>(eType));
}

QStringList SplitFields(const QString& strText, QChar separator) {
    return strText.split(separator, Qt::KeepEmptyParts);
}

QString BuildRequestText(ReportType eType, const QStringList& fields) {
    const ReportLayout& layout = LayoutOf(eType);
    if (fields.size() != layout.nFields)
        return {};
    QString strBody;
    for (const QString& strField : fields)
        strBody += DC1 + strField;
    strBody += EndMarker(layout);
    // An order request with the fields "A", "B" and "7" has a body of 7 characters, three pairs of
    // DC1 and text plus "~", so its length field is 13 + 7 = 20, sent as "0000000020". The closing
    // zero bytes are not counted.
    qsizetype nLength = kHeaderSize + strBody.size();
    if (layout.nCountedTwice >= 0)
        nLength += fields[layout.nCountedTwice].size();
    return u'^' + QString(ReportTypeDigit(eType)) + DC1 +
           QString::number(nLength).rightJustified(kLengthDigits, u'0') + strBody;
}

QByteArray EncodeRequest(const QString& strText, const QString& strCodePage) {
    return ToCodePage(strText, strCodePage) + QByteArray(2, '\0');
}

QByteArray BuildRequest(ReportType eType, const QStringList& fields, const QString& strCodePage) {
    const QString strText = BuildRequestText(eType, fields);
    // The empty text is passed on as empty bytes, not as two zero bytes, so that a caller can
    // recognize the failure with isEmpty().
    return strText.isEmpty() ? QByteArray() : EncodeRequest(strText, strCodePage);
}

RequestParse ParseRequest(const QByteArray& bytes, const QString& strCodePage) {
    if (!bytes.endsWith(QByteArrayView("\0\0", 2)))
        return Refused("does not end with two zero bytes");
    const QByteArray encoded = bytes.first(bytes.size() - 2);
    if (encoded.contains('\0'))
        return Refused("zero byte inside the text");
    const QString strText = FromCodePage(encoded, strCodePage);
    // Bytes the code page cannot represent do not survive the way to text and back, so comparing
    // the result with the input finds them.
    if (ToCodePage(strText, strCodePage) != encoded)
        return Refused("not valid in the code page");

    const QStringView text(strText);
    // The size check keeps the fixed positions read below, 1 to 12, within the text.
    if (text.size() < kHeaderSize || text[0] != u'^')
        return Refused("no request header");
    const std::optional<ReportType> eType = ReportTypeFromDigit(text[1]);
    if (!eType)
        return Refused("unknown request type");
    const QStringView lengthField = text.mid(3, kLengthDigits);
    if (text[2] != DC1 || !AllDigits(lengthField))
        return Refused("malformed length field");

    const ReportLayout& layout = LayoutOf(*eType);
    QStringView body = text.mid(kHeaderSize);
    const QString strEnd = EndMarker(layout);
    if (!body.endsWith(strEnd))
        return Refused("wrong end marker");
    // The marker must go before the fields are split: for a type with DC1 ahead of "~", the DC1
    // left behind would add an empty last field.
    body.chop(strEnd.size());
    if (!body.startsWith(DC1))
        return Refused("no field after the length field");

    ParsedRequest request;
    request.eType = *eType;
    // Ten digits always fit a qint64, and AllDigits has already ruled out signs and blanks.
    request.nLength = lengthField.toLongLong();
    // Skipping the first DC1 avoids an empty field at the front. Empty fields further on are kept
    // and counted.
    request.fields = SplitFields(body.mid(1).toString(), DC1);
    if (request.fields.size() != layout.nFields)
        return Refused("wrong number of fields");
    // The same sum as in BuildRequestText; the two zero bytes are already gone from text.
    qsizetype nExpected = text.size();
    if (layout.nCountedTwice >= 0)
        nExpected += request.fields[layout.nCountedTwice].size();
    if (request.nLength != nExpected)
        return Refused("length field does not match the request");
    return {std::move(request), {}};
}

std::optional<QString> DecodeReply(const QByteArray& bytes, const QString& strCodePage) {
    if (bytes.size() < 2)
        return std::nullopt;
    // A zero byte at the very start gives an empty text, which differs from none.
    const qsizetype nEnd = bytes.indexOf('\0');
    return FromCodePage(nEnd < 0 ? bytes : bytes.first(nEnd), strCodePage);
}

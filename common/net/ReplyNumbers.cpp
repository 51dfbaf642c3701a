#include "common/net/ReplyNumbers.h"

#include "common/ini/ProfileText.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsBlank(QChar ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

bool IsDigit(QStringView strText, qsizetype nPos) {
    return nPos < strText.size() && strText[nPos] >= u'0' && strText[nPos] <= u'9';
}

qsizetype SkipBlanks(QStringView strText) {
    qsizetype nPos = 0;
    while (nPos < strText.size() && IsBlank(strText[nPos]))
        ++nPos;
    return nPos;
}

qsizetype SkipDigits(QStringView strText, qsizetype nPos) {
    while (IsDigit(strText, nPos))
        ++nPos;
    return nPos;
}

// The longest prefix from nStart that reads as a decimal floating-point number; empty for none.
QStringView NumberPrefix(QStringView strText, qsizetype nStart) {
    qsizetype nPos = nStart;
    if (nPos < strText.size() && (strText[nPos] == u'+' || strText[nPos] == u'-'))
        ++nPos;
    const qsizetype nIntegerStart = nPos;
    nPos = SkipDigits(strText, nPos);
    // Digits on either side of the point are enough: "5." and ".5" are numbers, a lone "." or "-"
    // is not.
    bool bDigits = nPos > nIntegerStart;
    if (nPos < strText.size() && strText[nPos] == u'.') {
        const qsizetype nFractionEnd = SkipDigits(strText, nPos + 1);
        bDigits = bDigits || nFractionEnd > nPos + 1;
        nPos = nFractionEnd;
    }
    if (!bDigits)
        return {};
    if (nPos < strText.size() && (strText[nPos] == u'e' || strText[nPos] == u'E')) {
        qsizetype nExponent = nPos + 1;
        if (nExponent < strText.size() &&
            (strText[nExponent] == u'+' || strText[nExponent] == u'-'))
            ++nExponent;
        // An exponent counts only with a digit of its own, so "2e+" ends after the 2 while "2e+3"
        // is taken whole.
        if (IsDigit(strText, nExponent))
            nPos = SkipDigits(strText, nExponent);
    }
    return strText.sliced(nStart, nPos - nStart);
}

} // namespace

int ReadAtoi(QStringView strText) {
    const QStringView strRest = strText.sliced(SkipBlanks(strText));
    // Only the sign and digits matter, so characters beyond Latin-1 may turn into anything else.
    return ParseSaturatedInt(strRest.toLatin1());
}

int ReadNumber(QStringView strText) {
    const QStringView strNumber = NumberPrefix(strText, SkipBlanks(strText));
    if (strNumber.isEmpty())
        return 0;
    // from_chars takes no "+" and, unlike strtod, ignores the locale.
    const QByteArray baNumber = strNumber.toLatin1();
    const qsizetype nSkip = baNumber.startsWith('+') ? 1 : 0;
    double dValue = 0;
    const auto result = std::from_chars(baNumber.constData() + nSkip,
                                        baNumber.constData() + baNumber.size(), dValue);
    // from_chars leaves dValue untouched here, so the exponent's sign tells the two cases apart:
    // "1e-999" becomes 0, and "-1e999" becomes -HUGE_VAL, which is then clamped to the smallest
    // int.
    if (result.ec == std::errc::result_out_of_range) {
        const bool bTiny = baNumber.contains("e-") || baNumber.contains("E-");
        const bool bNegative = baNumber.startsWith('-');
        dValue = bTiny ? 0.0 : (bNegative ? -HUGE_VAL : HUGE_VAL);
    }
    dValue = std::trunc(dValue);
    // The limits must be checked before the cast, since converting a double outside the int range
    // is undefined. "3e9" gives 2147483647.
    if (dValue >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (dValue <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(dValue);
}

std::optional<int> ReadPlainId(QStringView strText) {
    if (strText.isEmpty() || strText.size() > 10 || strText.front() == u'0' ||
        SkipDigits(strText, 0) != strText.size())
        return std::nullopt;
    const qint64 nValue = strText.toLongLong();
    if (nValue > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(nValue);
}

#include "common/ini/ProfileText.h"

#include <algorithm>
#include <limits>

namespace {

bool IsBlank(char16_t c) {
    return c == ' ' || c == '\t';
}

struct Digits {
    bool m_bNegative = false;
    QByteArrayView m_baDigits;
};

Digits LeadingDigits(QByteArrayView baValue) {
    const QByteArrayView ba = TrimProfileBlanks(baValue);
    qsizetype i = 0;
    Digits digits;
    if (i < ba.size() && (ba[i] == '+' || ba[i] == '-')) {
        digits.m_bNegative = ba[i] == '-';
        ++i;
    }
    qsizetype nEnd = i;
    while (nEnd < ba.size() && ba[nEnd] >= '0' && ba[nEnd] <= '9')
        ++nEnd;
    digits.m_baDigits = ba.sliced(i, nEnd - i);
    return digits;
}

} // namespace

QString ProfileTextFromUtf8(QByteArrayView baUtf8) {
    constexpr QByteArrayView UTF8_BOM("\xEF\xBB\xBF");
    if (!baUtf8.startsWith(UTF8_BOM))
        return QString::fromUtf8(baUtf8);
    // fromUtf8 would drop one leading mark, so it is put back by hand. The recursion does the same
    // for further marks that follow directly.
    return QChar(0xFEFF) + ProfileTextFromUtf8(baUtf8.sliced(UTF8_BOM.size()));
}

QByteArrayView TrimProfileBlanks(QByteArrayView ba) {
    qsizetype nBegin = 0;
    qsizetype nEnd = ba.size();
    while (nBegin < nEnd && IsBlank(ba[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && IsBlank(ba[nEnd - 1]))
        --nEnd;
    return ba.sliced(nBegin, nEnd - nBegin);
}

QStringView TrimProfileBlanks(QStringView str) {
    qsizetype nBegin = 0;
    qsizetype nEnd = str.size();
    while (nBegin < nEnd && IsBlank(str[nBegin].unicode()))
        ++nBegin;
    while (nEnd > nBegin && IsBlank(str[nEnd - 1].unicode()))
        --nEnd;
    return str.sliced(nBegin, nEnd - nBegin);
}

// With nSize 4, "abcdef" gives "abc"; one place is kept for the terminator a read buffer would
// hold. If the third unit opened a surrogate pair, only two would stay.
QString CutProfileText(const QString& strText, int nSize) {
    if (nSize <= 0)
        return QString();
    qsizetype nKeep = nSize - 1;
    if (strText.size() <= nKeep)
        return strText;
    // Half a surrogate pair would be written back as a replacement character.
    if (nKeep > 0 && strText[nKeep - 1].isHighSurrogate())
        --nKeep;
    return strText.left(nKeep);
}

int ParseProfileInt(QByteArrayView baValue) {
    const Digits digits = LeadingDigits(baValue);
    quint32 nValue = 0;
    for (const char c : digits.m_baDigits)
        nValue = nValue * 10 + quint32(c - '0');
    if (digits.m_bNegative)
        nValue = 0 - nValue;
    return int(nValue);
}

int ParseSaturatedInt(QByteArrayView baValue) {
    const Digits digits = LeadingDigits(baValue);
    constexpr qint64 nLimit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 nValue = 0;
    for (const char c : digits.m_baDigits)
        nValue = std::min(nValue * 10 + (c - '0'), nLimit);
    if (digits.m_bNegative)
        return int(-nValue);
    return int(std::min<qint64>(nValue, std::numeric_limits<int>::max()));
}

QByteArray ToProfileLineText(const QString& strText) {
    QByteArray ba = strText.toUtf8();
    ba.replace('\r', ' ').replace('\n', ' ');
    return ba;
}

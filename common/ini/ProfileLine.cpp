#include "common/ini/ProfileLine.h"

#include "common/ini/ProfileText.h"

namespace {

// "v" and 'v' read as v; a lone quote or quotes that differ stay.
QByteArrayView Unquoted(QByteArrayView baValue) {
    if (baValue.size() >= 2 && (baValue.front() == '"' || baValue.front() == '\'') &&
        baValue.back() == baValue.front())
        return baValue.sliced(1, baValue.size() - 2);
    return baValue;
}

} // namespace

QByteArrayView ProfileLineEnd(QByteArrayView baLine) {
    if (baLine.endsWith("\r\n"))
        return baLine.last(2);
    if (baLine.endsWith('\n') || baLine.endsWith('\r'))
        return baLine.last(1);
    return {};
}

ProfileLine ParseProfileLine(QByteArrayView baLine) {
    baLine.chop(ProfileLineEnd(baLine).size());
    const QByteArrayView baText = TrimProfileBlanks(baLine);
    ProfileLine line;
    if (baText.isEmpty() || baText[0] == ';' || baText[0] == '#')
        return line;
    if (baText[0] == '[') {
        const qsizetype nClose = baText.lastIndexOf(']');
        const qsizetype nEnd = nClose < 0 ? baText.size() : nClose;
        line.m_kind = ProfileLine::Section;
        line.m_baName = TrimProfileBlanks(baText.sliced(1, nEnd - 1));
        return line;
    }
    const qsizetype nEquals = baText.indexOf('=');
    if (nEquals < 0)
        return line;
    line.m_kind = ProfileLine::Key;
    line.m_baName = TrimProfileBlanks(baText.first(nEquals));
    line.m_baValue = Unquoted(TrimProfileBlanks(baText.sliced(nEquals + 1)));
    return line;
}

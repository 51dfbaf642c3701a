/*
 * Sorts a single line into section header, key or neither, by its first character after blanks and
 * then by its first "=". Nothing is copied, so a result is valid while the line's bytes are.
 */
#include "common/ini/ProfileLine.h"

#include "common/ini/ProfileText.h"

ProfileLine ParseProfileLine(QByteArrayView baLine) {
    // Trimming removes only spaces and tabs, so a CR left here would end up in the value.
    if (baLine.endsWith('\r'))
        baLine.chop(1);
    const QByteArrayView baText = TrimProfileBlanks(baLine);
    ProfileLine line;
    if (baText.isEmpty() || baText[0] == ';' || baText[0] == '#')
        return line;
    // Tested before "=", so "[a=b]" is a section. Without "]" the name runs to the line's end.
    if (baText[0] == '[') {
        const qsizetype nClose = baText.indexOf(']');
        const qsizetype nEnd = nClose < 0 ? baText.size() : nClose;
        line.m_kind = ProfileLine::Section;
        line.m_baName = TrimProfileBlanks(baText.sliced(1, nEnd - 1));
        return line;
    }
    // The first "=" splits: "a = b=c" gives "a" and "b=c".
    const qsizetype nEquals = baText.indexOf('=');
    if (nEquals < 0)
        return line;
    line.m_kind = ProfileLine::Key;
    line.m_baName = TrimProfileBlanks(baText.first(nEquals));
    line.m_baValue = TrimProfileBlanks(baText.sliced(nEquals + 1));
    return line;
}

#pragma once

#include <QByteArrayView>

// What one line of a profile file is; the views point into the line.
struct ProfileLine {
    enum Kind { Other, Section, Key };
    Kind m_kind = Other;
    QByteArrayView m_baName;
    QByteArrayView m_baValue; // as read: trimmed, one pair of matching quotes removed
};

// The line's terminator: LF, CR LF, a lone CR, or nothing for an unterminated last line.
QByteArrayView ProfileLineEnd(QByteArrayView baLine);

// Blank lines, comments (";" or "#") and lines without "=" are Other; a section's name ends at the
// line's last "]".
ProfileLine ParseProfileLine(QByteArrayView baLine);

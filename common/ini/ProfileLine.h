#pragma once

#include <QByteArrayView>

// What one line of a profile file is; the views point into the line.
struct ProfileLine {
    enum Kind { Other, Section, Key };
    Kind m_kind = Other;
    QByteArrayView m_baName;
    QByteArrayView m_baValue;
};

// Blank lines, comments (";" or "#") and lines without "=" are Other; a trailing CR is ignored.
ProfileLine ParseProfileLine(QByteArrayView baLine);

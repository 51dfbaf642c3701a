#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ostream>

inline void WriteBytes(const QString& strPath, const QByteArray& baData) {
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(baData);
}

inline QByteArray ReadBytes(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Readable failure messages for the two text types the tests compare.
inline void PrintTo(const QString& str, std::ostream* pOut) {
    *pOut << '"' << str.toStdString() << '"';
}

inline void PrintTo(const QByteArray& ba, std::ostream* pOut) {
    *pOut << '"' << ba.toStdString() << '"';
}

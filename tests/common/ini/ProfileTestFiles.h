#pragma once

#include "common/ini/ProfileFile.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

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

// A helper program of these tests, owned by pParent.
inline QProcess* StartHelper(QObject* pParent, const QString& strProgram, const QStringList& args) {
    auto* pProcess = new QProcess(pParent);
    pProcess->setProgram(strProgram);
    pProcess->setArguments(args);
    pProcess->start();
    return pProcess;
}

// The keys "<prefix><i>" = "v<i>" that the writers put into section "shared".
inline void ExpectAllKeys(const QString& strPath, const QStringList& prefixes, int nKeys) {
    const ProfileFile file(strPath);
    for (const QString& strPrefix : prefixes) {
        for (int i = 0; i < nKeys; ++i) {
            const QString strKey = strPrefix + QString::number(i);
            EXPECT_EQ(file.GetString(QStringLiteral("shared"), strKey, QStringLiteral("NULL")),
                      QStringLiteral("v%1").arg(i))
                << qPrintable(strPath + u' ' + strKey);
        }
    }
}

// Readable failure messages for the two text types the tests compare.
inline void PrintTo(const QString& str, std::ostream* pOut) {
    *pOut << '"' << str.toStdString() << '"';
}

inline void PrintTo(const QByteArray& ba, std::ostream* pOut) {
    *pOut << '"' << ba.toStdString() << '"';
}

#include "common/zip/ZipEntryName.h"

#include <QStringDecoder>

#include <algorithm>

bool IsEntrySeparator(QChar ch) {
    return ch == u'/' || ch == u'\\';
}

namespace {
bool IsPlainAscii(const QByteArray& name) {
    return std::all_of(name.begin(), name.end(), [](char ch) { return uchar(ch) < 0x80; });
}

bool IsValidUtf8(const QByteArray& name) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString strName = utf8(name);
    return !utf8.hasError();
}
} // namespace

QString DecodeEntryName(const QByteArray& name, bool bUtf8, const ZipNameDecoder& decodeName) {
    if (bUtf8 || (!IsPlainAscii(name) && IsValidUtf8(name)))
        return QString::fromUtf8(name);
    if (decodeName)
        return decodeName(name);
    QStringDecoder gbk("GBK");
    return gbk.isValid() ? QString(gbk(name)) : QString::fromLatin1(name);
}

QString CleanEntryName(QString strName) {
    static const QLatin1StringView climbs[] = {
        QLatin1StringView("\\..\\"), QLatin1StringView("\\../"), QLatin1StringView("/../"),
        QLatin1StringView("/..\\")};
    // Each cut can expose another prefix, so the checks start over until none applies: "/C:/x"
    // becomes "C:/x", then "/x", then "x".
    for (;;) {
        if (strName.size() >= 2 && strName[1] == u':') {
            strName.remove(0, 2);
            continue;
        }
        if (!strName.isEmpty() && IsEntrySeparator(strName[0])) {
            strName.remove(0, 1);
            continue;
        }
        if (strName.size() >= 3 && strName.startsWith(QLatin1StringView("..")) &&
            IsEntrySeparator(strName[2])) {
            strName.remove(0, 3);
            continue;
        }
        // Everything before the climb goes with it: "a/../b/../c" becomes "b/../c" and then "c".
        bool bCut = false;
        for (QLatin1StringView climb : climbs) {
            const qsizetype nAt = strName.indexOf(climb);
            if (nAt >= 0) {
                strName.remove(0, nAt + climb.size());
                bCut = true;
                break;
            }
        }
        if (!bCut)
            return strName;
    }
}

bool SplitEntryPath(const QString& strName, QStringList& parts) {
    parts.clear();
    qsizetype nStart = 0;
    // The index runs one past the end so that the last part is closed without a separator after
    // it. Empty parts, as in "a//b", are skipped.
    for (qsizetype i = 0; i <= strName.size(); ++i) {
        if (i < strName.size() && !IsEntrySeparator(strName[i]))
            continue;
        const QString strPart = strName.mid(nStart, i - nStart);
        nStart = i + 1;
        if (strPart.isEmpty() || strPart == u".")
            continue;
        // A trailing ".." survives cleaning; a NUL would cut the name short on its way to the
        // system.
        if (strPart == u".." || strPart.contains(QChar(0)))
            return false;
        parts.append(strPart);
    }
    return true;
}

QString StripTopFolder(const QString& strName) {
    const auto it = std::find_if(strName.begin(), strName.end(), IsEntrySeparator);
    return it == strName.end() ? strName : strName.sliced(it - strName.begin() + 1);
}

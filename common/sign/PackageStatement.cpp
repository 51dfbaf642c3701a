#include "common/sign/PackageStatement.h"

#include "common/net/ReplyNumbers.h"
#include "common/sign/MinisignSignature.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <climits>

namespace {

constexpr QByteArrayView kFirstWord = "jovra-package";

bool AllDigits(QByteArrayView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AllDigits(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= u'0' && c.unicode() <= u'9';
    });
}

// Digits without a leading zero (except "0") that fit nMax.
std::optional<qint64> ParsePlainNumber(QByteArrayView text, qint64 nMax) {
    if (!AllDigits(text) || (text.size() > 1 && text[0] == '0') || text.size() > 19)
        return std::nullopt;
    bool bOk = false;
    const qint64 nValue = text.toLongLong(&bOk);
    if (!bOk || nValue > nMax)
        return std::nullopt;
    return nValue;
}

bool IsVersionText(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f')
            return false;
    return QString::fromUtf8(text).toUtf8() == text;
}

std::optional<QList<int>> ParseIds(QByteArrayView text) {
    QList<int> ids;
    QSet<int> seen;
    for (const QByteArray& part : text.toByteArray().split(',')) {
        const std::optional<int> nId = ReadPlainId(QString::fromLatin1(part));
        if (!nId || seen.contains(*nId))
            return std::nullopt;
        seen.insert(*nId);
        ids.append(*nId);
    }
    return ids;
}

QStringView WithoutLeadingZeros(QStringView digits) {
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.sliced(1);
    return digits;
}

} // namespace

std::optional<PackageStatement> PackageStatement::Parse(QByteArrayView line) {
    const QList<QByteArray> words = line.toByteArray().split(' ');
    if (words.size() < 2 || words.front() != kFirstWord)
        return std::nullopt;
    QMap<QByteArray, QByteArray> values;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const qsizetype nEq = words[i].indexOf('=');
        if (nEq <= 0)
            return std::nullopt;
        const QByteArray key = words[i].left(nEq);
        if (values.contains(key))
            return std::nullopt;
        values.insert(key, words[i].mid(nEq + 1));
    }
    PackageStatement statement;
    const QByteArray kind = values.take("kind");
    const std::optional<qint64> nSize =
        values.contains("size") ? ParsePlainNumber(values.take("size"), LLONG_MAX) : std::nullopt;
    if (!nSize)
        return std::nullopt;
    statement.nSize = *nSize;
    if (kind == "tool") {
        statement.eKind = Kind::Tool;
        const std::optional<QList<int>> ids =
            values.contains("ids") ? ParseIds(values.take("ids")) : std::nullopt;
        if (!ids)
            return std::nullopt;
        statement.ids = *ids;
    } else if (kind == "client") {
        statement.eKind = Kind::Client;
        if (!values.contains("version") || !values.contains("sertime"))
            return std::nullopt;
        const QByteArray version = values.take("version");
        const QByteArray sertime = values.take("sertime");
        if (!IsVersionText(version) || !AllDigits(QByteArrayView(sertime)))
            return std::nullopt;
        statement.strVersion = QString::fromUtf8(version);
        statement.strSertime = QString::fromLatin1(sertime);
    } else {
        return std::nullopt;
    }
    if (!values.isEmpty())
        return std::nullopt;
    return statement;
}

QByteArray PackageStatement::Format() const {
    QByteArray line = kFirstWord.toByteArray();
    if (eKind == Kind::Tool) {
        QByteArrayList idTexts;
        for (const int nId : ids)
            idTexts.append(QByteArray::number(nId));
        line += " kind=tool ids=" + idTexts.join(',');
    } else {
        line += " kind=client version=" + strVersion.toUtf8() + " sertime=" + strSertime.toUtf8();
    }
    return line + " size=" + QByteArray::number(nSize);
}

bool IsNewerSertime(QStringView candidate, QStringView installed) {
    if (!AllDigits(candidate))
        return false;
    const QStringView newer = WithoutLeadingZeros(candidate);
    const QStringView older =
        AllDigits(installed) ? WithoutLeadingZeros(installed) : QStringView(u"0");
    if (newer.size() != older.size())
        return newer.size() > older.size();
    return newer.compare(older) > 0;
}

std::optional<PackageStatement> StatementOf(const QByteArray& signature) {
    const std::optional<MinisignSignature> parsed = ParseSignature(signature);
    return parsed ? PackageStatement::Parse(parsed->trustedComment) : std::nullopt;
}

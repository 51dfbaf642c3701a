#include "server/store/ReportRow.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

QString ReportRow::Request() const {
    return entry.value(u"request"_s).toString();
}

QString ReportRow::Mac() const {
    return entry.value(u"mac"_s).toString();
}

QString ReportRow::Peer() const {
    return entry.value(u"peer"_s).toString();
}

QString ReportRow::Text(const QString& strKey) const {
    const QJsonValue value = entry.value(strKey);
    if (value.isDouble())
        return QString::number(value.toInteger());
    if (value.isBool())
        return value.toBool() ? u"1"_s : u"0"_s;
    return value.toString();
}

QByteArray ReportRow::FieldsJson() const {
    QJsonObject fields = entry;
    for (const QString& strKey :
         {u"peer"_s, u"request"_s, u"mac"_s, u"offered_version"_s, u"offered_sertime"_s, u"at"_s})
        fields.remove(strKey);
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

QByteArray ReportRow::ToLine() const {
    const QJsonObject line{{u"o"_s, QString::number(nOrigin)},
                           {u"s"_s, QString::number(nSeq)},
                           {u"at"_s, QString::number(nAtMs)},
                           {u"e"_s, entry}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

std::optional<ReportRow> ReportRow::FromLine(const QByteArray& line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    bool bOrigin = false, bSeq = false, bAt = false;
    ReportRow row;
    row.nOrigin = object.value(u"o"_s).toString().toLongLong(&bOrigin);
    row.nSeq = object.value(u"s"_s).toString().toLongLong(&bSeq);
    row.nAtMs = object.value(u"at"_s).toString().toLongLong(&bAt);
    row.entry = object.value(u"e"_s).toObject();
    if (!bOrigin || !bSeq || !bAt || row.entry.isEmpty())
        return std::nullopt;
    return row;
}

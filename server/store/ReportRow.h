#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// One record as the store keeps it: the report side's entry, when the server took it, and the
// name (origin, seq) that makes writing it twice harmless.
struct ReportRow {
    qint64 nOrigin = 0;
    qint64 nSeq = 0;
    qint64 nAtMs = 0;
    QJsonObject entry;

    qint64 Day() const { return nAtMs / 86'400'000; }
    QString Request() const;
    QString Mac() const;
    QString Peer() const;
    QString Text(const QString& strKey) const; // a field of the entry as text, "" when missing
    // The fields kept apart from the columns, as compact JSON.
    QByteArray FieldsJson() const;

    // The spool's line, without its line break, and back.
    QByteArray ToLine() const;
    static std::optional<ReportRow> FromLine(const QByteArray& line);
};

// Milliseconds in a UTC day.
inline constexpr qint64 kDayMs = 86'400'000;

#pragma once

#include "server/store/ReportFigures.h"

#include <QByteArray>
#include <QString>

enum class FiguresFormat { Text, Csv, Json };

// "text", "csv" or "json".
std::optional<FiguresFormat> FiguresFormatNamed(const QString& strName);

// The figures as jovra-server stats prints them. CSV is one table of rows "section,key,…" so that
// a spreadsheet reads it at once.
QByteArray FormatFigures(const StoreFigures& figures, FiguresFormat eFormat);

// A UTC day as YYYY-MM-DD.
QString DayText(qint64 nDay);

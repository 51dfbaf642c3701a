#pragma once

#include <QString>
#include <QStringList>

// One CSV line (RFC 4180, CRLF). A field that a spreadsheet would run as a formula (it starts with
// =, +, -, @, a tab or a carriage return) is prefixed with an apostrophe, so that player text
// opened in a spreadsheet stays text.
QString CsvLine(const QStringList& fields);

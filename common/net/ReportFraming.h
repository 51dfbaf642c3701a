#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Separators of the report protocol: fields, and the records of a catalog reply.
inline constexpr QChar DC1 = QChar(0x11);
inline constexpr QChar DC2 = QChar(0x12);

inline constexpr quint16 REPORT_PORT = 3130;

// The value is the type digit on the wire.
enum class ReportType {
    Version = 1,
    Startup = 2,
    Catalog = 3,
    Feedback = 4,
    ToolRun = 8,
    Order = 9,
};

struct ReportLayout {
    int nFields;            // body fields, MAC and IP included
    bool bDc1BeforeEnd;     // "~" follows one more DC1 instead of the last field
    qsizetype nReplyLimit;  // the most bytes one reply may have
    int nCountedTwice = -1; // the field whose length the length field adds once more
};

const ReportLayout& LayoutOf(ReportType eType);
std::optional<ReportType> ReportTypeFromDigit(QChar digit);
QChar ReportTypeDigit(ReportType eType);

// Cuts at every separator; a text ending with it gives an empty last field, "" gives one field.
QStringList SplitFields(const QString& strText, QChar separator);

// The request text with its length field; empty when the number of fields does not fit the type.
QString BuildRequestText(ReportType eType, const QStringList& fields);
// What goes on the wire: the text in the code page and two zero bytes.
QByteArray EncodeRequest(const QString& strText, const QString& strCodePage);
QByteArray BuildRequest(ReportType eType, const QStringList& fields, const QString& strCodePage);

struct ParsedRequest {
    ReportType eType = ReportType::Startup;
    qint64 nLength = 0; // the length field as sent
    QStringList fields;
};

struct RequestParse {
    std::optional<ParsedRequest> request;
    QString strError; // why the bytes are no request; empty when they are one
};

// Checks a whole request as received, its two zero bytes included: start, type, length field,
// fields, end marker and that the bytes are valid in the code page.
RequestParse ParseRequest(const QByteArray& bytes, const QString& strCodePage);

// The reply text: the bytes up to the first zero byte, from the code page; none when fewer than
// 2 bytes arrived.
std::optional<QString> DecodeReply(const QByteArray& bytes, const QString& strCodePage);

#include "server/store/FiguresText.h"

#include "server/store/ReportRow.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QString TimeText(qint64 nAtMs) {
    return QDateTime::fromMSecsSinceEpoch(nAtMs, Qt::UTC).toString(Qt::ISODate);
}

QString CsvField(QString strText) {
    if (!strText.contains(u',') && !strText.contains(u'"') && !strText.contains(u'\n') &&
        !strText.contains(u'\r'))
        return strText;
    return u'"' + strText.replace(u"\""_s, u"\"\""_s) + u'"';
}

// Every figure as a row of cells: the section, then its values.
QList<QStringList> Rows(const StoreFigures& figures) {
    QList<QStringList> rows;
    for (const DayFigures& day : figures.days)
        rows.append({u"day"_s, DayText(day.nDay), QString::number(day.nActive),
                     QString::number(day.nStarts), QString::number(day.nNew)});
    for (const VersionFigures& version : figures.versions)
        rows.append({u"version"_s, version.strVersion, QString::number(version.nLast7Days),
                     QString::number(version.nLast30Days)});
    for (const ClientOffer& offer : figures.offers)
        rows.append({u"client"_s, offer.strVersion, offer.strSerTime,
                     QString::number(offer.nOffered), QString::number(offer.nAdopted),
                     QString::number(offer.nNotAdoptedAfter24h)});
    for (const ToolFigures& tool : figures.tools)
        rows.append({u"tool"_s, QString::number(tool.nTool), QString::number(tool.nRuns)});
    for (const ToolDayFigures& day : figures.toolDays)
        rows.append({u"tool_day"_s, DayText(day.nDay), QString::number(day.nTool),
                     QString::number(day.nRuns)});
    for (const FeedbackItem& item : figures.feedback)
        rows.append({u"feedback"_s, TimeText(item.nAt), item.strMac, item.strGame, item.strEntry,
                     item.strText});
    return rows;
}

QByteArray Csv(const StoreFigures& figures) {
    QString strOut = u"section,a,b,c,d,e\n"_s;
    for (const QStringList& row : Rows(figures)) {
        QStringList cells;
        for (const QString& strCell : row)
            cells.append(CsvField(strCell));
        strOut += cells.join(u',') + u'\n';
    }
    return strOut.toUtf8();
}

QByteArray Json(const StoreFigures& figures) {
    QJsonArray days, versions, clients, tools, toolDays, feedback;
    for (const DayFigures& day : figures.days)
        days.append(QJsonObject{{u"day"_s, DayText(day.nDay)},
                                {u"active"_s, day.nActive},
                                {u"starts"_s, day.nStarts},
                                {u"new"_s, day.nNew}});
    for (const VersionFigures& version : figures.versions)
        versions.append(QJsonObject{{u"version"_s, version.strVersion},
                                    {u"last_7_days"_s, version.nLast7Days},
                                    {u"last_30_days"_s, version.nLast30Days}});
    for (const ClientOffer& offer : figures.offers)
        clients.append(QJsonObject{{u"version"_s, offer.strVersion},
                                   {u"sertime"_s, offer.strSerTime},
                                   {u"first_offered"_s, TimeText(offer.nFirstOfferedAt)},
                                   {u"offered"_s, offer.nOffered},
                                   {u"adopted"_s, offer.nAdopted},
                                   {u"not_adopted_after_24h"_s, offer.nNotAdoptedAfter24h}});
    for (const ToolFigures& tool : figures.tools)
        tools.append(QJsonObject{{u"tool"_s, tool.nTool}, {u"runs"_s, tool.nRuns}});
    for (const ToolDayFigures& day : figures.toolDays)
        toolDays.append(QJsonObject{
            {u"day"_s, DayText(day.nDay)}, {u"tool"_s, day.nTool}, {u"runs"_s, day.nRuns}});
    for (const FeedbackItem& item : figures.feedback)
        feedback.append(QJsonObject{{u"at"_s, TimeText(item.nAt)},
                                    {u"mac"_s, item.strMac},
                                    {u"game"_s, item.strGame},
                                    {u"entry"_s, item.strEntry},
                                    {u"text"_s, item.strText}});
    const QJsonObject all{{u"first_day"_s, DayText(figures.nFirstDay)},
                          {u"last_day"_s, DayText(figures.nLastDay)},
                          {u"days"_s, days},
                          {u"versions"_s, versions},
                          {u"clients"_s, clients},
                          {u"tools"_s, tools},
                          {u"tool_days"_s, toolDays},
                          {u"feedback"_s, feedback}};
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

QByteArray Text(const StoreFigures& figures) {
    QString strOut;
    QTextStream out(&strOut);
    out << "Days " << DayText(figures.nFirstDay) << " to " << DayText(figures.nLastDay)
        << " (UTC)\n\nday         active   starts      new\n";
    for (const DayFigures& day : figures.days)
        out << DayText(day.nDay) << qSetFieldWidth(9) << day.nActive << day.nStarts << day.nNew
            << qSetFieldWidth(0) << '\n';
    out << "\nclient versions in the field      7 days  30 days\n";
    for (const VersionFigures& version : figures.versions)
        out << qSetFieldWidth(30) << Qt::left << version.strVersion << Qt::right
            << qSetFieldWidth(9) << version.nLast7Days << version.nLast30Days << qSetFieldWidth(0)
            << '\n';
    out << "\npublished clients (version sertime)   offered  adopted  not adopted after 24 h\n";
    for (const ClientOffer& offer : figures.offers)
        out << qSetFieldWidth(36) << Qt::left << (offer.strVersion + u' ' + offer.strSerTime)
            << Qt::right << qSetFieldWidth(9) << offer.nOffered << offer.nAdopted
            << offer.nNotAdoptedAfter24h << qSetFieldWidth(0) << '\n';
    out << "\ntool runs    runs\n";
    for (const ToolFigures& tool : figures.tools)
        out << qSetFieldWidth(8) << Qt::left << tool.nTool << Qt::right << qSetFieldWidth(9)
            << tool.nRuns << qSetFieldWidth(0) << '\n';
    out << "\ntool runs per day\n";
    for (const ToolDayFigures& day : figures.toolDays)
        out << DayText(day.nDay) << qSetFieldWidth(9) << day.nTool << day.nRuns << qSetFieldWidth(0)
            << '\n';
    out << "\nfeedback, newest first\n";
    for (const FeedbackItem& item : figures.feedback)
        out << TimeText(item.nAt) << "  " << item.strMac << "  game " << item.strGame << "  entry "
            << item.strEntry << "  " << QString(item.strText).replace(u'\n', u' ') << '\n';
    out.flush();
    return strOut.toUtf8();
}

} // namespace

std::optional<FiguresFormat> FiguresFormatNamed(const QString& strName) {
    if (strName == u"text"_s)
        return FiguresFormat::Text;
    if (strName == u"csv"_s)
        return FiguresFormat::Csv;
    if (strName == u"json"_s)
        return FiguresFormat::Json;
    return std::nullopt;
}

QByteArray FormatFigures(const StoreFigures& figures, FiguresFormat eFormat) {
    switch (eFormat) {
    case FiguresFormat::Csv:
        return Csv(figures);
    case FiguresFormat::Json:
        return Json(figures);
    case FiguresFormat::Text:
        break;
    }
    return Text(figures);
}

QString DayText(qint64 nDay) {
    return QDateTime::fromMSecsSinceEpoch(nDay * kDayMs, Qt::UTC).date().toString(Qt::ISODate);
}

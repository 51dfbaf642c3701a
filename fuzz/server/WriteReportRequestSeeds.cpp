// Writes the starting corpus of the report request fuzzer: one request of each type, each behind
// the byte that sets the size of the pieces it arrives in.
#include "common/net/ReportFraming.h"

#include <QFile>
#include <QList>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const QString strMac = u"0-1a-2b-c-4d-5e"_s;
    const QString strIp = u"10.20.30.40"_s;
    const QList<QPair<ReportType, QStringList>> requests{
        {ReportType::Startup, {strMac, strIp, u"2024-01-02 03:04:05"_s, u"1"_s}},
        {ReportType::Version, {strMac, strIp, u"100"_s, u"1.0"_s}},
        {ReportType::Catalog, {strMac, strIp, u"0"_s}},
        {ReportType::Catalog, {strMac, strIp, u"101"_s}},
        {ReportType::Order, {strMac, strIp, u"0"_s}},
        {ReportType::ToolRun, {strMac, strIp, u"2001"_s, u"1001"_s, u"191"_s, u"5"_s}},
        {ReportType::Feedback,
         {strMac, strIp, u"2024-01-02 03:04:05"_s, u"1001"_s, u"2001"_s, u"很好用"_s}},
    };
    int nSeed = 0;
    for (const auto& [eType, fields] : requests) {
        for (const char cPiece : {'\x01', '\x07', '\xff'}) {
            QFile file(QString::fromLocal8Bit(argv[1]) + u"/seed-%1"_s.arg(nSeed++));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(cPiece + BuildRequest(eType, fields, u"GBK"_s)) < 0)
                return 1;
        }
    }
    return 0;
}

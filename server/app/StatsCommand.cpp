#include "server/app/StatsCommand.h"

#include "server/app/ServerOptions.h"

#include "server/store/FiguresText.h"
#include "server/store/ReportFigures.h"
#include "server/store/StoreLocation.h"
#include "server/store/StoreSchema.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

int Fail(const QString& strMessage) {
    QTextStream(stderr) << strMessage << '\n';
    return 1;
}

} // namespace

int RunStatsCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(u"The figures of the report store."_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help."_s);
    const QCommandLineOption catalog(
        u"catalog"_s, u"The catalog directory, beside which the default store lies."_s, u"DIR"_s);
    const QCommandLineOption store(u"store"_s, u"The store, as jovra-server --store names it."_s,
                                   u"URL"_s);
    const QCommandLineOption days(u"days"_s, u"Days up to today to count."_s, u"N"_s, u"30"_s);
    const QCommandLineOption format(u"format"_s, u"text, csv or json."_s, u"FORMAT"_s, u"text"_s);
    const QCommandLineOption config(
        u"config"_s, u"The server's config file, whose store= and catalog= name the store."_s,
        u"FILE"_s);
    parser.addOptions({help, catalog, store, config, days, format});
    if (!parser.parse(arguments))
        return Fail(parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    bool bDaysOk = false;
    const int nDays = parser.value(days).toInt(&bDaysOk);
    if (!bDaysOk || nDays < 1 || nDays > 100000)
        return Fail(u"--days must be a whole number, 1 or more"_s);
    const std::optional<FiguresFormat> eFormat = FiguresFormatNamed(parser.value(format));
    if (!eFormat)
        return Fail(u"--format must be text, csv or json"_s);
    QString strStoreUrl = parser.value(store), strCatalogDir = parser.value(catalog);
    if (parser.isSet(config)) {
        const CommandLine server =
            ParseServerOptions({arguments.value(0), u"--config"_s, parser.value(config)});
        if (!server.options)
            return Fail(server.strMessage);
        strStoreUrl = parser.isSet(store) ? strStoreUrl : server.options->strStoreUrl;
        strCatalogDir = parser.isSet(catalog) ? strCatalogDir : server.options->strCatalogDir;
    }
    if (strCatalogDir.isEmpty() && strStoreUrl.isEmpty())
        return Fail(u"--catalog DIR, --store URL or --config FILE is required"_s);
    QString strError;
    const std::optional<StoreLocation> location =
        ParseStoreLocation(strStoreUrl, strCatalogDir, strError);
    if (!location)
        return Fail(strError);
    if (location->eKind == StoreLocation::Kind::Off)
        return Fail(u"--store off keeps no figures"_s);
    if (location->eKind == StoreLocation::Kind::Sqlite && !QFile::exists(location->strPath))
        return Fail(u"no store at "_s + location->strPath);
    std::optional<StoreDatabase> database = StoreDatabase::Open(*location, strError);
    if (!database)
        return Fail(strError);
    try {
        const int nVersion = database->Value(u"SELECT MAX(version) FROM schema_version"_s).toInt();
        if (nVersion != KnownSchemaVersion())
            return Fail(
                u"the store has schema version %1; this jovra-server reads %2"_s.arg(nVersion).arg(
                    KnownSchemaVersion()));
        const StoreFigures figures =
            ReportFigures(*database).All(QDateTime::currentMSecsSinceEpoch(), nDays);
        QFile out;
        (void)out.open(stdout, QIODevice::WriteOnly);
        out.write(FormatFigures(figures, *eFormat));
    } catch (const SqlError& error) {
        return Fail(u"cannot read the store: "_s + error.Text());
    }
    return 0;
}

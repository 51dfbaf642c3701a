#include "server/publish/PublishCommand.h"

#include "common/sign/KeyPairFiles.h"
#include "server/publish/CatalogFiles.h"
#include "server/publish/CatalogSummary.h"
#include "server/publish/ClientEdits.h"
#include "server/publish/ListEdits.h"
#include "server/publish/PublishArguments.h"
#include "server/publish/PublishLock.h"
#include "server/publish/RecordEdits.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

std::optional<int> Operand(const QString& strText) {
    bool bOk = false;
    const int nValue = strText.toInt(&bOk);
    return bOk ? std::optional(nValue) : std::nullopt;
}

PublishPlan Plan(const PublishContext& context, const PublishArguments& arguments) {
    const QStringList& words = arguments.words;
    const PublishOptions& options = arguments.options;
    const std::optional<int> nLast = Operand(words.last());
    if (words[0] == u"client" && words[1] == u"publish") {
        const std::optional<int> nPercent = Operand(options.value(u"rollout"_s, u"100"_s));
        return PlanClientPublish(context, options.value(u"package"_s), options.value(u"version"_s),
                                 nPercent.value_or(-1));
    }
    if (words[0] == u"client" && words[1] == u"halt")
        return PlanClientHalt(context, options.value(u"reason"_s, u"halted by the operator"_s));
    if (!nLast)
        return PublishPlan::Refused(words.last() + u" is no number"_s);
    if (words[0] == u"client")
        return PlanClientRollout(context, *nLast);
    if (words[0] == u"game")
        return PlanGameEdit(context, words[1] == u"add", *nLast, options);
    if (words[0] == u"tool")
        return PlanToolEdit(context, words[1] == u"add", *nLast, options);
    if (words[0] == u"withdraw")
        return PlanWithdraw(context, words[1] == u"game", *nLast);
    const std::optional<int> nGame = Operand(words[1]);
    if (!nGame)
        return PublishPlan::Refused(words[1] + u" is no number"_s);
    return PlanOrder(context, *nGame, *nLast);
}

} // namespace

int RunPublish(const QStringList& args, QTextStream& out, QTextStream& err) {
    const PublishArguments arguments = ParsePublishArguments(args);
    if (arguments.bHelp) {
        out << PublishUsage() << '\n';
        return 0;
    }
    if (!arguments.strError.isEmpty()) {
        err << arguments.strError << "\n\n" << PublishUsage() << '\n';
        return 2;
    }
    if (!QFileInfo(arguments.strCatalogDir).isDir()) {
        err << arguments.strCatalogDir << " is no catalog directory\n";
        return 1;
    }
    if (arguments.words == QStringList{u"show"_s}) {
        out << SummarizeCatalog(arguments.strCatalogDir, arguments.strCodePage);
        return 0;
    }
    PublishContext context{arguments.strCatalogDir, arguments.strCodePage, std::nullopt, 0};
    if (!arguments.strSignKeyPath.isEmpty()) {
        QString strError;
        context.signKey = ReadSecretKeyFile(arguments.strSignKeyPath, strError);
        if (!context.signKey) {
            err << strError << '\n';
            return 1;
        }
    }
    const PublishLock lock(arguments.strCatalogDir);
    if (!lock.IsHeld()) {
        err << "cannot take the publishing lock of " << arguments.strCatalogDir << '\n';
        return 1;
    }
    const std::optional<qint64> nStamp =
        NextStamp(arguments.strCatalogDir, QDateTime::currentSecsSinceEpoch());
    if (!nStamp) {
        err << "the catalog's stamps have reached 2147483647\n";
        return 1;
    }
    context.nStamp = *nStamp;
    const PublishPlan plan = Plan(context, arguments);
    if (!plan.strError.isEmpty()) {
        err << "refused: " << plan.strError << '\n';
        return 1;
    }
    QString strError;
    if (arguments.bDryRun)
        out << "dry run, nothing written:\n";
    else if (!ApplyPlan(plan, arguments.strCatalogDir, strError)) {
        err << strError << '\n';
        return 1;
    }
    for (const QString& strLine : plan.report)
        out << strLine << '\n';
    return 0;
}

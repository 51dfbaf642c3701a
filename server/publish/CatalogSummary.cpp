#include "server/publish/CatalogSummary.h"

#include "server/catalog/CatalogLoader.h"
#include "server/packages/ToolPackageCheck.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

void WriteClient(QTextStream& out, const ClientRelease& client, const ClientRollout& rollout) {
    out << "client " << client.strVersion << " (sertime " << client.nSerTime << ") "
        << client.strPackage << ", offered to " << rollout.nPercent << " % of the desktops";
    if (rollout.bHalted)
        out << ", halted: " << rollout.strHaltReason;
    out << '\n';
    if (rollout.previous)
        out << "  the others stay on " << rollout.previous->strVersion << " (sertime "
            << rollout.previous->nSerTime << ") " << rollout.previous->strPackage << '\n';
}

} // namespace

QString SummarizeCatalog(const QString& strCatalogDir, const QString& strCodePage) {
    const CatalogSnapshot snapshot = LoadCatalog(strCatalogDir);
    QString strText;
    QTextStream out(&strText);
    out << snapshot.games.size() << " games\n";
    for (const CatalogGame& game : snapshot.games)
        out << "  " << game.nId << ' ' << game.strTitle << " (time " << game.nTime << ")\n";
    out << snapshot.tools.size() << " tools\n";
    for (const CatalogTool& tool : snapshot.tools) {
        out << "  " << tool.nId << " type " << tool.nType << " game " << tool.nGameId << ' '
            << tool.strTitle << ' ' << tool.strUrl << " (time " << tool.nTime << ")\n";
    }
    out << snapshot.deletions.size() << " deletions, " << snapshot.orders.size()
        << " order changes\n";
    if (snapshot.client)
        WriteClient(out, *snapshot.client, snapshot.rollout);
    else
        out << "no client\n";
    const QStringList problems =
        snapshot.problems + CheckToolPackages(snapshot, strCatalogDir, strCodePage);
    for (const QString& strProblem : problems)
        out << "problem: " << strProblem << '\n';
    return strText;
}

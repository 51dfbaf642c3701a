#include "server/console/CatalogPage.h"

#include "server/console/HtmlText.h"
#include "server/console/PageParts.h"
#include "server/console/ZhFormat.h"

using namespace Qt::StringLiterals;

namespace {

QString ProblemsText(const PackageStatus* pPackage) {
    if (!pPackage)
        return QString();
    return pPackage->problems.isEmpty() ? u"无"_s : pPackage->problems.join(u'\n');
}

QString SignatureOf(const PackageStatus* pPackage) {
    return pPackage ? SignatureText(pPackage->eSignature) : u"（不是本服务器的安装包）"_s;
}

QString Stamp(qint64 nTime) {
    return u"%1（%2）"_s.arg(QString::number(nTime),
                             ZhDateTime(QDateTime::fromSecsSinceEpoch(nTime)));
}

} // namespace

QString SignatureText(SignatureState eState) {
    switch (eState) {
    case SignatureState::Unsigned:
        return u"未签名"_s;
    case SignatureState::Unchecked:
        return u"有签名（服务器没有密钥，未核对）"_s;
    case SignatureState::Valid:
        return u"签名有效"_s;
    case SignatureState::Invalid:
        return u"签名无效或已过期"_s;
    }
    return QString();
}

QString ClientRolloutText(const CatalogSnapshot& catalog) {
    const ClientRollout& rollout = catalog.rollout;
    QString strText = u"当前发布的客户端 %1（sertime %2）"_s.arg(
        catalog.client->strVersion, QString::number(catalog.client->nSerTime));
    if (rollout.bHalted) {
        strText += u"：已暂停推送"_s;
        if (!rollout.strHaltReason.isEmpty())
            strText += u"（"_s + rollout.strHaltReason + u"）"_s;
    } else {
        strText += u"：推送给 %1% 的桌面"_s.arg(rollout.nPercent);
    }
    if (rollout.previous && (rollout.bHalted || rollout.nPercent < 100))
        strText += u"，其余桌面留在 %1（sertime %2）"_s.arg(
            rollout.previous->strVersion, QString::number(rollout.previous->nSerTime));
    return strText + u"。"_s;
}

QString CatalogContent(const CatalogStatus& status) {
    const CatalogSnapshot& catalog = status.snapshot;
    QString strContent;
    strContent += u"<h2>客户端</h2>"_s;
    QList<QStringList> clientRows;
    if (catalog.client) {
        const PackageStatus* pPackage = status.PackageOf(catalog.client->strPackage);
        clientRows << QStringList{catalog.client->strVersion, Stamp(catalog.client->nSerTime),
                                  catalog.client->strPackage, SignatureOf(pPackage)};
    }
    if (catalog.client)
        strContent +=
            u"<p class=\"published\">"_s + HtmlEscape(ClientRolloutText(catalog)) + u"</p>"_s;
    strContent += HtmlTable({u"版本"_s, u"sertime"_s, u"安装包"_s, u"签名"_s}, clientRows,
                            u"没有发布客户端"_s);

    strContent += u"<h2>游戏（%1 个）</h2>"_s.arg(ZhNumber(catalog.games.size()));
    QList<QStringList> gameRows;
    for (const CatalogGame& game : catalog.games)
        gameRows << QStringList{QString::number(game.nId), game.strTitle, Stamp(game.nTime)};
    strContent += HtmlTable({u"编号"_s, u"名称"_s, u"时间"_s}, gameRows, u"没有游戏"_s);

    strContent += u"<h2>工具（%1 个）</h2>"_s.arg(ZhNumber(catalog.tools.size()));
    QList<QStringList> toolRows;
    for (const CatalogTool& tool : catalog.tools) {
        const PackageStatus* pPackage = status.PackageOf(tool.strUrl);
        toolRows << QStringList{QString::number(tool.nId),
                                tool.strTitle,
                                QString::number(tool.nType),
                                tool.nGameId == 0 ? u"通用"_s : QString::number(tool.nGameId),
                                tool.strVersion,
                                tool.strUrl,
                                pPackage ? ProblemsText(pPackage) : QString(),
                                pPackage ? SignatureOf(pPackage) : QString()};
    }
    strContent += HtmlTable({u"编号"_s, u"名称"_s, u"类型"_s, u"游戏"_s, u"版本"_s,
                             u"地址或安装包"_s, u"安装包布局问题"_s, u"签名"_s},
                            toolRows, u"没有工具"_s);

    if (!catalog.problems.isEmpty()) {
        QList<QStringList> problemRows;
        for (const QString& strProblem : catalog.problems)
            problemRows << QStringList{strProblem};
        strContent += u"<h2>目录文件的问题</h2>"_s + HtmlTable({u"问题"_s}, problemRows);
    }
    return strContent;
}

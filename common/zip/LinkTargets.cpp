#include "common/zip/LinkTargets.h"

#include "common/zip/ZipEntryName.h"

#include <QSet>

namespace {
QString Joined(const QStringList& parts, qsizetype nCount) {
    return parts.first(nCount).join(u'/');
}

// The target's parts in the package tree; nothing when it climbs out of it, is absolute, or
// passes through a link.
std::optional<QStringList> Resolve(const ZipEntryInfo& link, const QStringList& linkParts,
                                   const QSet<QString>& links) {
    const QString& strTarget = link.m_strLinkTarget;
    if (strTarget.isEmpty() || IsEntrySeparator(strTarget[0]) ||
        (strTarget.size() >= 2 && strTarget[1] == u':'))
        return std::nullopt;
    QStringList resolved =
        link.m_eLink == ZipLink::Hard ? QStringList() : linkParts.first(linkParts.size() - 1);
    QStringList steps;
    qsizetype nStart = 0;
    for (qsizetype i = 0; i <= strTarget.size(); ++i) {
        if (i < strTarget.size() && !IsEntrySeparator(strTarget[i]))
            continue;
        steps.append(strTarget.mid(nStart, i - nStart));
        nStart = i + 1;
    }
    for (qsizetype nStep = 0; nStep < steps.size(); ++nStep) {
        const QString& strStep = steps[nStep];
        if (strStep.isEmpty() || strStep == u".")
            continue;
        if (strStep == u"..") {
            if (resolved.isEmpty())
                return std::nullopt;
            resolved.removeLast();
            continue;
        }
        if (strStep.contains(QChar(0)))
            return std::nullopt;
        resolved.append(strStep);
        if (nStep + 1 < steps.size() && links.contains(resolved.join(u'/')))
            return std::nullopt;
    }
    return resolved;
}

// Where a path of the package tree lands below the target folder; nothing above it.
std::optional<QStringList> Placed(const QStringList& parts, bool bStripTop,
                                  const QSet<QString>& topFiles) {
    if (!bStripTop)
        return parts;
    if (parts.isEmpty())
        return std::nullopt;
    if (parts.size() == 1 && topFiles.contains(parts[0]))
        return parts;
    return parts.sliced(1);
}

QString RelativeText(const QStringList& fromFolder, const QStringList& to) {
    qsizetype nCommon = 0;
    while (nCommon < fromFolder.size() && nCommon < to.size() && fromFolder[nCommon] == to[nCommon])
        ++nCommon;
    QStringList text;
    for (qsizetype i = nCommon; i < fromFolder.size(); ++i)
        text.append(QStringLiteral(".."));
    text += to.sliced(nCommon);
    return text.isEmpty() ? QStringLiteral(".") : text.join(u'/');
}
} // namespace

std::optional<QStringList> LinkTexts(const QList<ZipEntryInfo>& entries, bool bStripTop) {
    QList<QStringList> parts(entries.size());
    QSet<QString> links;
    QSet<QString> topFiles;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ZipEntryInfo& info = entries[i];
        if (!SplitEntryPath(info.m_strName, parts[i]) || parts[i].isEmpty())
            continue;
        if (info.m_eLink != ZipLink::None)
            links.insert(parts[i].join(u'/'));
        if (parts[i].size() == 1 && !(info.m_nAttributes & ZA_FOLDER) &&
            !IsEntrySeparator(info.m_strName.back()))
            topFiles.insert(parts[i][0]);
    }
    QStringList texts;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        for (qsizetype nFolders = 1; nFolders < parts[i].size(); ++nFolders) {
            if (links.contains(Joined(parts[i], nFolders)))
                return std::nullopt;
        }
        const ZipEntryInfo& info = entries[i];
        if (info.m_eLink == ZipLink::None || parts[i].isEmpty()) {
            texts.append(QString());
            continue;
        }
        const std::optional<QStringList> target = Resolve(info, parts[i], links);
        if (!target)
            return std::nullopt;
        const std::optional<QStringList> placedTarget = Placed(*target, bStripTop, topFiles);
        const std::optional<QStringList> placedLink = Placed(parts[i], bStripTop, topFiles);
        if (!placedTarget || !placedLink || placedLink->isEmpty())
            return std::nullopt;
        texts.append(RelativeText(placedLink->first(placedLink->size() - 1), *placedTarget));
    }
    return texts;
}

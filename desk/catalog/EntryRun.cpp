/*
 * Sorts entries into ways of running from their type and id alone, and holds the small checks
 * around that: popup captions, which addresses count as web addresses, and which ids are launch
 * entries.
 */
#include "desk/catalog/EntryRun.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int TYPE_SMALL_POPUP = 188;
constexpr int TYPE_LINK = 189;
constexpr int TYPE_BIG_POPUP = 190;

} // namespace

EntryRunKind RunKindOf(const CGameTool& entry) {
    switch (entry.m_nType) {
    case TYPE_SMALL_POPUP:
        return EntryRunKind::SmallPopup;
    case TYPE_BIG_POPUP:
        return EntryRunKind::BigPopup;
    case TYPE_LINK:
        return EntryRunKind::Link;
    default:
        break;
    }
    // Reached only when the type decided nothing. Game 1234's entry 123411 has type 191 and
    // becomes LaunchGame here, while its 123422 has type 189 and was already returned as Link.
    switch (entry.m_nId % 100) {
    case 11:
        return EntryRunKind::LaunchGame;
    case 22:
    case 33:
    case 44:
        return EntryRunKind::OpenAddress;
    default:
        return EntryRunKind::ToolProgram;
    }
}

QString PopupCaption(const std::optional<CNetGame>& game, const CGameTool& entry) {
    return game ? game->m_strTitle + u"： "_s + entry.m_strTitle : entry.m_strTitle;
}

bool IsWebAddress(const QString& strAddress) {
    const QUrl url(strAddress);
    const QString strScheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (strScheme == u"http" || strScheme == u"https");
}

// The bound leaves out small ids that merely end in 11: 99911 fails, and 100011, from game 1000,
// is the first to pass.
bool IsLaunchEntry(int nId) {
    return nId > 100000 && nId % 100 == 11;
}

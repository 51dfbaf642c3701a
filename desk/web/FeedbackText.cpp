/*
 * Collects the ticked problems' phrases in a fixed order; the first two ticked give "无法运行，需要更新",
 * with no trailing comma.
 */
#include "desk/web/FeedbackText.h"

#include <QStringList>

QString BuildFeedbackText(const CFeedbackChoice& choice) {
    QStringList phrases;
    if (choice.m_bCannotRun)
        phrases << QStringLiteral("无法运行");
    if (choice.m_bNeedsUpdate)
        phrases << QStringLiteral("需要更新");
    if (choice.m_bVirusAlarm)
        phrases << QStringLiteral("杀软报毒");
    return phrases.join(u'，');
}

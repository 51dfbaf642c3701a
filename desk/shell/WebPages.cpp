/*
 * Builds page addresses by appending a fixed path to a configured host; every path starts with a
 * slash, so the host should not end with one.
 */
#include "desk/shell/WebPages.h"

QString ProductRootPage(const CDeskSettings& settings) {
    return settings.m_strProductHost + u'/';
}

QString ProductSitePage(const CDeskSettings& settings) {
    return settings.m_strProductHost + QStringLiteral("/desk/");
}

QString TutorialPage(const CDeskSettings& settings) {
    return settings.m_strProductHost + QStringLiteral("/desk/jc.shtml");
}

QString ForumPage(const CDeskSettings& settings) {
    return settings.m_strForumHost + QStringLiteral("/forum-1122-1.html");
}

/*
 * Pins how a target address is prepared for the loading page: one function strips its http
 * prefixes, the other puts it behind q= on the product's host.
 */
#include "desk/web/LoadingPage.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingPageTest, RemovesEveryHttpPrefix) {
    const struct {
        QString strTarget;
        QString strClean;
    } cases[] = {
        {QStringLiteral("http://a.com/x"), QStringLiteral("a.com/x")},
        {QStringLiteral("http://a.com/r?u=http://b.com/"), QStringLiteral("a.com/r?u=b.com/")},
        {QStringLiteral("a.com/http://http://"), QStringLiteral("a.com/")},
        {QStringLiteral("https://a.com/"), QStringLiteral("https://a.com/")},
        {QStringLiteral("HTTP://a.com/"), QStringLiteral("HTTP://a.com/")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveHttpPrefixes(c.strTarget), c.strClean) << c.strTarget.toStdString();
}

TEST(LoadingPageTest, PutsTheTargetUnencodedIntoQ) {
    const QString strHost = QStringLiteral("http://127.0.0.1:8130");
    const QString strPage = QStringLiteral("http://127.0.0.1:8130/load/LoadingPage.htm?q=");
    // Escapes already present pass unchanged, so %26 does not become %2526. Characters a URL
    // cannot hold are encoded, a space as %20, and a fragment is dropped with its #.
    const struct {
        QString strTarget;
        QString strQ;
    } cases[] = {
        {QStringLiteral("a.com/x?b=1&c=2"), QStringLiteral("a.com/x?b=1&c=2")},
        {QStringLiteral("https://a.com/"), QStringLiteral("https://a.com/")},
        {QStringLiteral("a.com/%E4%B8%AD?u=%26%23"), QStringLiteral("a.com/%E4%B8%AD?u=%26%23")},
        {QStringLiteral("a.com/中 文"), QStringLiteral("a.com/%E4%B8%AD%20%E6%96%87")},
        {QStringLiteral("a.com/p?x=1#part"), QStringLiteral("a.com/p?x=1")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        const QUrl url = LoadingPageUrl(strHost, c.strTarget);
        EXPECT_TRUE(url.isValid()) << c.strTarget.toStdString();
        // The default form of toString would decode some escapes and hide a difference.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), strPage + c.strQ) << c.strTarget.toStdString();
        EXPECT_FALSE(url.hasFragment()) << c.strTarget.toStdString();
    }
}

} // namespace

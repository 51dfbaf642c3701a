#include "server/catalog/LiveCatalog.h"
#include "tests/support/CatalogFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<int> GameIds(const std::shared_ptr<const CatalogSnapshot>& pSnapshot) {
    QList<int> ids;
    for (const CatalogGame& game : pSnapshot->games)
        ids << game.nId;
    return ids;
}

TEST(LiveCatalogTest, SwapsInEachChangeAndKeepsTheLastGoodCatalogWhenTheDirectoryGoes) {
    QTemporaryDir parent;
    const QString strDir = parent.filePath(u"catalog"_s);
    ASSERT_TRUE(QDir().mkpath(strDir + u"/games"_s));
    QStringList problems;
    LiveCatalog catalog(strDir, [&](const QString& strProblem) { problems << strProblem; });
    QString strError;
    ASSERT_TRUE(catalog.Start(strError)) << strError.toStdString();
    CatalogFolder edits; // written, then moved into the catalog
    edits.AddGame(1001, 100);
    ASSERT_TRUE(QFile::copy(edits.Path() + u"/games/1001.json"_s, strDir + u"/games/1001.json"_s));
    const std::shared_ptr<const CatalogSnapshot> pFirst = catalog.Current();
    EXPECT_EQ(GameIds(pFirst), QList<int>{1001});
    EXPECT_EQ(catalog.Current(), pFirst); // no change, no new snapshot

    QFile broken(strDir + u"/games/1002.json"_s);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{");
    broken.close();
    EXPECT_EQ(GameIds(catalog.Current()), QList<int>{1001});
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(u"games/1002.json"_s)) << problems[0].toStdString();
    // The same problem after another change is not logged again.
    ASSERT_TRUE(QFile::remove(strDir + u"/games/1001.json"_s));
    EXPECT_EQ(GameIds(catalog.Current()), QList<int>{});
    EXPECT_EQ(problems.size(), 1);

    // Gone: the last catalog serves on. Replaced whole by a renamed directory: that one.
    ASSERT_TRUE(QDir().rename(strDir, parent.filePath(u"old"_s)));
    const std::shared_ptr<const CatalogSnapshot> pKept = catalog.Current();
    EXPECT_EQ(pKept->problems, QStringList{problems[0]});
    EXPECT_EQ(problems.size(), 2);
    ASSERT_TRUE(QDir().rename(edits.Path(), strDir));
    EXPECT_EQ(GameIds(catalog.Current()), QList<int>{1001});
}

} // namespace

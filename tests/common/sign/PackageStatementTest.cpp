#include "common/sign/PackageStatement.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PackageStatementTest, WellFormedStatementsParseInAnyOrderAndFormatBack) {
    const std::optional<PackageStatement> tool =
        PackageStatement::Parse("jovra-package size=1234 ids=1021,3 kind=tool");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->eKind, PackageStatement::Kind::Tool);
    EXPECT_EQ(tool->ids, (QList<int>{1021, 3}));
    EXPECT_EQ(tool->nSize, 1234);
    EXPECT_TRUE(tool->NamesTool(3));
    EXPECT_FALSE(tool->NamesTool(1022));
    EXPECT_EQ(tool->Format(), "jovra-package kind=tool ids=1021,3 size=1234");

    const std::optional<PackageStatement> client =
        PackageStatement::Parse("jovra-package kind=client version=2.0.1-测试 sertime=0017 size=0");
    ASSERT_TRUE(client);
    EXPECT_EQ(client->eKind, PackageStatement::Kind::Client);
    EXPECT_EQ(client->strVersion, u"2.0.1-测试"_s);
    EXPECT_EQ(client->strSertime, u"0017"_s);
    EXPECT_FALSE(client->NamesTool(17));
    EXPECT_EQ(PackageStatement::Parse(client->Format())->strVersion, client->strVersion);

    const std::optional<PackageStatement> largest =
        PackageStatement::Parse("jovra-package kind=tool ids=2147483647 size=9223372036854775807");
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->ids, QList<int>{2147483647});
    EXPECT_EQ(largest->nSize, 9223372036854775807LL);
}

TEST(PackageStatementTest, AnythingElseIsRefused) {
    for (const char* line : {
             "",
             "jovra-package",
             "Jovra-package kind=tool ids=1 size=1",
             "timestamp:1700000000\tfile:pkg.zip\thashed",
             "jovra-package kind=tool ids=1 size=1 ",
             " jovra-package kind=tool ids=1 size=1",
             "jovra-package  kind=tool ids=1 size=1",
             "jovra-package\tkind=tool ids=1 size=1",
             "jovra-package kind=tool ids=1 size=1 note=x",
             "jovra-package kind=tool ids=1 ids=2 size=1",
             "jovra-package kind=tool kind=tool ids=1 size=1",
             "jovra-package kind=tool ids=1",
             "jovra-package kind=tool size=1",
             "jovra-package kind=Tool ids=1 size=1",
             "jovra-package kind=game ids=1 size=1",
             "jovra-package ids=1 size=1",
             "jovra-package kind=tool ids= size=1",
             "jovra-package kind=tool ids=0 size=1",
             "jovra-package kind=tool ids=01 size=1",
             "jovra-package kind=tool ids=+1 size=1",
             "jovra-package kind=tool ids=-1 size=1",
             "jovra-package kind=tool ids=2147483648 size=1",
             "jovra-package kind=tool ids=1,,2 size=1",
             "jovra-package kind=tool ids=1, size=1",
             "jovra-package kind=tool ids=1,1 size=1",
             "jovra-package kind=tool ids=1x size=1",
             "jovra-package kind=tool ids=1 size=01",
             "jovra-package kind=tool ids=1 size=-1",
             "jovra-package kind=tool ids=1 size=9223372036854775808",
             "jovra-package kind=tool ids=1 size=1k",
             "jovra-package kind=tool ids=1 size=1 version=1",
             "jovra-package kind=tool ids=1 size=1 =x",
             "jovra-package kind=tool ids=1 size=1 sertime",
             "jovra-package kind=client version=1 sertime=5",
             "jovra-package kind=client version=1 size=5",
             "jovra-package kind=client sertime=1 size=5",
             "jovra-package kind=client version= sertime=1 size=5",
             "jovra-package kind=client version=1 sertime= size=5",
             "jovra-package kind=client version=1 sertime=-5 size=5",
             "jovra-package kind=client version=1 sertime=5a size=5",
             "jovra-package kind=client version=1\x01 sertime=5 size=5",
             "jovra-package kind=client version=\xff sertime=5 size=5",
             "jovra-package kind=client version=1 sertime=5 size=5 ids=1",
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(PackageStatement::Parse(line));
    }
}

TEST(PackageStatementTest, SertimesCompareAsNumbers) {
    struct Case {
        QStringView candidate;
        QStringView installed;
        bool bNewer;
    };
    for (const Case& c : {
             Case{u"10", u"9", true},
             Case{u"9", u"10", false},
             Case{u"10", u"10", false},
             Case{u"010", u"10", false},
             Case{u"11", u"010", true},
             Case{u"1", u"", true},
             Case{u"0", u"", false},
             Case{u"99999999999999999999999", u"2147483647", true},
             Case{u"", u"", false},
             Case{u"12a", u"", false},
             Case{u"-5", u"", false},
             Case{u"2147483647", u"9.9", true},
         }) {
        SCOPED_TRACE(c.candidate.toString().toStdString() + " over " +
                     c.installed.toString().toStdString());
        EXPECT_EQ(IsNewerSertime(c.candidate, c.installed), c.bNewer);
    }
}

} // namespace

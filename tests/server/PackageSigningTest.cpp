#include "common/sign/MinisignKeys.h"
#include "common/sign/PackageStatement.h"
#include "common/sign/SignFile.h"
#include "common/sign/SignatureCheck.h"
#include "server/packages/ServerKeys.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ZipFixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <httplib.h>

using namespace Qt::StringLiterals;

namespace {

// jovra-server with a key pair of its own --keygen over a catalog of three packages: two program
// tools and the client; a web entry and a tool whose package is missing.
class PackageSigningTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_keys.isValid());
        QString strMessage;
        ASSERT_TRUE(MakeServerKeys(m_keys.path(), strMessage)) << strMessage.toStdString();
        // The key sits on the second line of jovra.pub, and the message of MakeServerKeys must
        // repeat it after package_key=.
        m_publicKey = ReadFileBytes(m_keys.filePath(u"jovra.pub"_s));
        EXPECT_TRUE(strMessage.contains(u"package_key="_s +
                                        QString::fromLatin1(m_publicKey.split('\n').value(1))));
        // A folder that already holds keys is refused; with a new pair, signatures made by the old
        // one would no longer verify.
        EXPECT_FALSE(MakeServerKeys(m_keys.path(), strMessage));

        CatalogFolder& catalog = m_harness.Catalog();
        for (const char* pszName : {"a", "b", "client"})
            WritePackage(QString::fromLatin1(pszName), "first");
        catalog.AddTool(2001, 191, 0, 101, QString(), {{u"url"_s, u"packages/a.zip"_s}});
        catalog.AddTool(2002, 187, 0, 102, QString(), {{u"url"_s, u"packages/b.zip"_s}});
        // A web entry: its a2.zip is not written anywhere, yet the tests expect no problem line
        // for it, since type 188 is not signed.
        catalog.AddTool(2003, 188, 0, 103, QString(), {{u"url"_s, u"packages/a2.zip"_s}});
        catalog.AddTool(2005, 192, 0, 105, QString(), {{u"url"_s, u"packages/none.zip"_s}});
        catalog.SetClient({{u"version"_s, u"1.1.0"_s},
                           {u"sertime"_s, 500},
                           {u"package"_s, u"packages/client.zip"_s}});
        m_harness.SetSignKey(m_keys.filePath(u"jovra.key"_s));
    }

    // Writing the same name again replaces the package in the catalog but leaves its .minisig
    // alone, which gives the second test its outdated signature.
    void WritePackage(const QString& strName, const QByteArray& content) {
        const QString strZip = m_zips.filePath(strName + u".zip"_s);
        ASSERT_TRUE(
            WriteZip(strZip, {FolderEntry(strName.toLatin1() + '/'),
                              UnixEntry(strName.toLatin1() + "/run.sh", content, 0100755)}));
        m_harness.Catalog().Write(u"files/packages/"_s + strName + u".zip"_s,
                                  ReadFileBytes(strZip));
    }

    QString CatalogFile(const QString& strRelative) const {
        return m_strCatalog + u'/' + strRelative;
    }

    QStringList Logged(const QString& strKey) const {
        QStringList values;
        for (const QJsonObject& line : m_harness.LogLines(strKey))
            values << line[strKey].toString();
        return values;
    }

    // The signature as a desktop fetches it: the package's address followed by ".minisig".
    SignatureCheck FetchedSignatureCheck(const QString& strPackage) const {
        // No answer, or a status other than 200, counts as a malformed signature, so a test
        // expecting Valid fails for that too. The package itself is read from disk; only the
        // signature comes over HTTP.
        httplib::Client client("127.0.0.1", m_harness.HttpPort());
        const httplib::Result result =
            client.Get((u"/files/packages/"_s + strPackage + u".minisig"_s).toStdString());
        if (!result || result->status != 200)
            return SignatureCheck::MalformedSignature;
        return VerifyFileSignature(CatalogFile(u"files/packages/"_s + strPackage),
                                   QByteArray::fromStdString(result->body), m_publicKey);
    }

    // What the package's signature says it is, with its size left out.
    QByteArray Statement(const QString& strPackage) const {
        const QString strPath = CatalogFile(u"files/packages/"_s + strPackage);
        const std::optional<PackageStatement> statement =
            StatementOf(ReadFileBytes(strPath + u".minisig"_s));
        if (!statement || statement->nSize != QFileInfo(strPath).size())
            return {};
        return statement->Format().replace(" size=" + QByteArray::number(statement->nSize), "");
    }

    QTemporaryDir m_keys;
    QTemporaryDir m_zips;
    // Must stay ahead of m_strCatalog, whose initializer calls it. The two folders above outlive
    // the harness, since members are destroyed in reverse order.
    ServerHarness m_harness;
    const QString m_strCatalog = m_harness.Catalog().Path();
    QByteArray m_publicKey;
};

TEST_F(PackageSigningTest, SignsEveryPackageOfTheCatalogAndServesItsSignature) {
    ASSERT_TRUE(m_harness.Start());
    EXPECT_EQ(Logged(u"signed"_s),
              (QStringList{u"files/packages/a.zip"_s, u"files/packages/b.zip"_s,
                           u"files/packages/client.zip"_s}));
    EXPECT_EQ(Logged(u"sign_problem"_s),
              QStringList{u"files/packages/none.zip is missing or cannot be read"_s});
    for (const QString& strPackage : {u"a.zip"_s, u"b.zip"_s, u"client.zip"_s}) {
        SCOPED_TRACE(strPackage.toStdString());
        EXPECT_EQ(FetchedSignatureCheck(strPackage), SignatureCheck::Valid);
    }
    EXPECT_EQ(Statement(u"a.zip"_s), "jovra-package kind=tool ids=2001");
    EXPECT_EQ(Statement(u"b.zip"_s), "jovra-package kind=tool ids=2002");
    EXPECT_EQ(Statement(u"client.zip"_s), "jovra-package kind=client version=1.1.0 sertime=500");
}

TEST_F(PackageSigningTest, SignsAgainAPackageWhoseRecordNoLongerMatchesItsStatement) {
    ASSERT_TRUE(m_harness.Start());
    m_harness.Server().Stop();
    m_harness.Catalog().AddTool(2006, 192, 0, 106, QString(), {{u"url"_s, u"packages/a.zip"_s}});
    m_harness.Catalog().SetClient({{u"version"_s, u"1.2.0"_s},
                                   {u"sertime"_s, 600},
                                   {u"package"_s, u"packages/client.zip"_s}});

    ASSERT_TRUE(m_harness.Start());
    EXPECT_EQ(Logged(u"signed"_s).mid(3),
              (QStringList{u"files/packages/a.zip"_s, u"files/packages/client.zip"_s}));
    EXPECT_EQ(Statement(u"a.zip"_s), "jovra-package kind=tool ids=2001,2006");
    EXPECT_EQ(Statement(u"client.zip"_s), "jovra-package kind=client version=1.2.0 sertime=600");
    EXPECT_EQ(FetchedSignatureCheck(u"a.zip"_s), SignatureCheck::Valid);
}

TEST_F(PackageSigningTest, AtTheNextStartSignsAgainWhatChangedOrIsNotSignedByItsKey) {
    ASSERT_TRUE(m_harness.Start());
    // With the server stopped, the packages are brought into three states: a has new content under
    // its old signature, b has a signature by a foreign key, and client is untouched.
    m_harness.Server().Stop();
    WritePackage(u"a"_s, "second");
    const std::optional<MinisignKeyPair> other = MakeKeyPair();
    ASSERT_TRUE(other);
    const QString strSignatureB = CatalogFile(u"files/packages/b.zip.minisig"_s);
    const std::optional<QByteArray> foreign =
        SignFile(CatalogFile(u"files/packages/b.zip"_s), other->secretKey);
    ASSERT_TRUE(foreign && WriteFileBytes(strSignatureB, *foreign));
    // Makes sure that a's signature is really out of date; otherwise signing it again would prove
    // nothing.
    ASSERT_EQ(VerifyFileSignature(CatalogFile(u"files/packages/a.zip"_s),
                                  ReadFileBytes(CatalogFile(u"files/packages/a.zip.minisig"_s)),
                                  m_publicKey),
              SignatureCheck::BadSignature);

    ASSERT_TRUE(m_harness.Start());
    // The log carries on over both starts, so its first three lines belong to the first one. The
    // client is not in the rest because its signature still holds.
    EXPECT_EQ(Logged(u"signed"_s).mid(3),
              (QStringList{u"files/packages/a.zip"_s, u"files/packages/b.zip"_s}));
    for (const QString& strPackage : {u"a.zip"_s, u"b.zip"_s, u"client.zip"_s}) {
        SCOPED_TRACE(strPackage.toStdString());
        EXPECT_EQ(FetchedSignatureCheck(strPackage), SignatureCheck::Valid);
    }
}

TEST_F(PackageSigningTest, AKeyThatCannotBeReadStopsTheStart) {
    // The public key file does not hold a secret key. Start must fail before anything is signed,
    // so no .minisig may appear.
    m_harness.SetSignKey(m_keys.filePath(u"jovra.pub"_s));
    EXPECT_FALSE(m_harness.Start());
    EXPECT_FALSE(QFile::exists(CatalogFile(u"files/packages/a.zip.minisig"_s)));
}

} // namespace

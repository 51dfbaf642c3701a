#include "common/sign/KeyPairFiles.h"
#include "common/sign/PackageStatement.h"
#include "common/sign/SignFile.h"
#include "common/sign/SignatureCheck.h"
#include "tests/support/ZipFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The -1 stands for a run without a usable exit code: one that timed out or crashed.
struct MinisignRun {
    int nExitCode = -1;
    QString strOutput;
};

// The minisign program itself, in the test's folder, its password prompts answered from input.
MinisignRun Minisign(const QString& strFolder, const QStringList& arguments,
                     const QByteArray& input = {}) {
    QProcess process;
    // With this folder as the working directory, the arguments can be bare file names.
    process.setWorkingDirectory(strFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(MINISIGN_PROGRAM), arguments);
    process.write(input);
    // The end of input makes a prompt that wants more than the given text fail instead of waiting
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

class MinisignInteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Larger than one read block, so the prehash streams.
        QByteArray data(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        // The length is counted in whole 32-bit words: 3145745 bytes give 786436 of them. The seed
        // is fixed, so the fill repeats from run to run.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(data.data()),
                                      data.size() / sizeof(quint32));
        FixtureEntry stored = UnixEntry("tool/data.bin", data, 0100644);
        // Method 0 stores the entry uncompressed, so the package itself is larger than 3 MiB.
        stored.nMethod = 0;
        ASSERT_TRUE(WriteZip(
            Path(u"package.zip"_s),
            {FolderEntry("tool/"), UnixEntry("tool/run.sh", "echo run", 0100755), stored}));
    }

    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    void MakeMinisignKeys() {
        // With -W the secret key has no password, so minisign asks for none here and later signing
        // needs no input.
        const MinisignRun run =
            Minisign(m_dir.path(), {u"-G"_s, u"-W"_s, u"-p"_s, u"k.pub"_s, u"-s"_s, u"k.key"_s});
        ASSERT_EQ(run.nExitCode, 0) << run.strOutput.toStdString();
    }

    // Both the signature and the key are read from disk at the call, so the package must have been
    // signed before.
    SignatureCheck VerifyPackage(const QString& strKeyFile) const {
        return VerifyFileSignature(Path(u"package.zip"_s),
                                   ReadFileBytes(Path(u"package.zip.minisig"_s)),
                                   ReadFileBytes(Path(strKeyFile)));
    }

    QTemporaryDir m_dir;
};

TEST_F(MinisignInteropTest, SignaturesOfMinisignVerifyWithTheKeyFileAndWithTheKeyLineAlone) {
    MakeMinisignKeys();
    // The first line of the key file is a comment and the second is the key. value(1) gives an
    // empty array, not a crash, if the file is missing or short.
    const QByteArray keyLine = ReadFileBytes(Path(u"k.pub"_s)).split('\n').value(1);
    // Without an option minisign signs a hash of the file; -l asks for the legacy form, which
    // signs the content itself. The verifier has to take both.
    for (const QStringList& extra : {QStringList(), QStringList{u"-l"_s}}) {
        SCOPED_TRACE(extra.join(u' ').toStdString());
        const MinisignRun run =
            Minisign(m_dir.path(),
                     QStringList{u"-S"_s, u"-s"_s, u"k.key"_s, u"-m"_s, u"package.zip"_s} + extra);
        ASSERT_EQ(run.nExitCode, 0) << run.strOutput.toStdString();
        EXPECT_EQ(VerifyPackage(u"k.pub"_s), SignatureCheck::Valid);
        EXPECT_EQ(VerifyFileSignature(Path(u"package.zip"_s),
                                      ReadFileBytes(Path(u"package.zip.minisig"_s)), keyLine),
                  SignatureCheck::Valid);
    }
}

TEST_F(MinisignInteropTest, MinisignVerifiesOurSignatureAndShowsItsTrustedComment) {
    MakeMinisignKeys();
    QString strError;
    const std::optional<MinisignSecretKey> key = ReadSecretKeyFile(Path(u"k.key"_s), strError);
    ASSERT_TRUE(key) << strError.toStdString();
    const std::optional<QByteArray> signature = SignFile(Path(u"package.zip"_s), *key);
    ASSERT_TRUE(signature);
    ASSERT_TRUE(WriteFileBytes(Path(u"package.zip.minisig"_s), *signature));

    const MinisignRun run =
        Minisign(m_dir.path(), {u"-V"_s, u"-p"_s, u"k.pub"_s, u"-m"_s, u"package.zip"_s});
    EXPECT_EQ(run.nExitCode, 0) << run.strOutput.toStdString();
    // Only the part with the file name is compared, as minisign prints other text around it.
    EXPECT_TRUE(run.strOutput.contains(u"\tfile:package.zip\thashed"_s))
        << run.strOutput.toStdString();
}

TEST_F(MinisignInteropTest, AStatementSignedByHandWithMinisignIsReadAfterTheSignatureVerifies) {
    MakeMinisignKeys();
    const qint64 nSize = QFileInfo(Path(u"package.zip"_s)).size();
    const QString strStatement =
        u"jovra-package kind=tool ids=1021,7 size="_s + QString::number(nSize);
    const MinisignRun run = Minisign(m_dir.path(), {u"-S"_s, u"-s"_s, u"k.key"_s, u"-m"_s,
                                                    u"package.zip"_s, u"-t"_s, strStatement});
    ASSERT_EQ(run.nExitCode, 0) << run.strOutput.toStdString();
    EXPECT_EQ(VerifyPackage(u"k.pub"_s), SignatureCheck::Valid);
    const std::optional<PackageStatement> statement =
        StatementOf(ReadFileBytes(Path(u"package.zip.minisig"_s)));
    ASSERT_TRUE(statement);
    EXPECT_TRUE(statement->NamesTool(1021) && statement->NamesTool(7));
    EXPECT_EQ(statement->nSize, nSize);
}

TEST_F(MinisignInteropTest, MinisignShowsTheStatementWeSigned) {
    MakeMinisignKeys();
    QString strError;
    const std::optional<MinisignSecretKey> key = ReadSecretKeyFile(Path(u"k.key"_s), strError);
    ASSERT_TRUE(key) << strError.toStdString();
    const QByteArray statement = "jovra-package kind=client version=2.1 sertime=1700000000 size=9";
    const std::optional<QByteArray> signature = SignFile(Path(u"package.zip"_s), *key, statement);
    ASSERT_TRUE(signature);
    ASSERT_TRUE(WriteFileBytes(Path(u"package.zip.minisig"_s), *signature));
    const MinisignRun run =
        Minisign(m_dir.path(), {u"-V"_s, u"-p"_s, u"k.pub"_s, u"-m"_s, u"package.zip"_s});
    EXPECT_EQ(run.nExitCode, 0) << run.strOutput.toStdString();
    EXPECT_TRUE(run.strOutput.contains(QString::fromUtf8(statement)))
        << run.strOutput.toStdString();
}

TEST_F(MinisignInteropTest, OurKeyPairSignsAndVerifiesWithMinisign) {
    QString strError;
    ASSERT_TRUE(WriteKeyPairFiles(Path(u"jovra.pub"_s), Path(u"jovra.key"_s), strError))
        << strError.toStdString();
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(Path(u"jovra.key"_s)).constData(), &info), 0);
    // The mask keeps the nine permission bits: the owner may read and write, group and others get
    // nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    MinisignRun run =
        Minisign(m_dir.path(), {u"-S"_s, u"-s"_s, u"jovra.key"_s, u"-m"_s, u"package.zip"_s});
    ASSERT_EQ(run.nExitCode, 0) << run.strOutput.toStdString();
    run = Minisign(m_dir.path(), {u"-V"_s, u"-p"_s, u"jovra.pub"_s, u"-m"_s, u"package.zip"_s});
    EXPECT_EQ(run.nExitCode, 0) << run.strOutput.toStdString();
    EXPECT_EQ(VerifyPackage(u"jovra.pub"_s), SignatureCheck::Valid);
}

TEST_F(MinisignInteropTest, KeyFilesAreNeverReplaced) {
    QString strError;
    ASSERT_TRUE(WriteKeyPairFiles(Path(u"jovra.pub"_s), Path(u"jovra.key"_s), strError));
    const QByteArray secret = ReadFileBytes(Path(u"jovra.key"_s));
    // The public path is free and only the secret one is taken. The call must still write neither
    // file, so other.pub may not be left behind.
    EXPECT_FALSE(WriteKeyPairFiles(Path(u"other.pub"_s), Path(u"jovra.key"_s), strError));
    EXPECT_TRUE(strError.contains(u"exists"_s)) << strError.toStdString();
    EXPECT_EQ(ReadFileBytes(Path(u"jovra.key"_s)), secret);
    EXPECT_FALSE(QFileInfo::exists(Path(u"other.pub"_s)));
}

} // namespace

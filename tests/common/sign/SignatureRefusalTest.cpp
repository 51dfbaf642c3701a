/*
 * Checks that signature verification refuses damaged input and names the right reason, and that
 * keys survive being written and read back. The refusal table starts from a correct package,
 * signature and key line for each case, applies one change and compares the verdict, so a wrong
 * verdict can be traced to that change. Two key pairs made for each test supply the trusted signer
 * and a stranger. The later tests cover a hash given in place of the file, and the key texts
 * themselves.
 */
#include "common/sign/FileHash.h"
#include "common/sign/MinisignKeys.h"
#include "common/sign/SignFile.h"
#include "common/sign/SignatureCheck.h"
#include "tests/support/ZipFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What a verifier is given: the package, its .minisig and the trusted key line.
struct Inputs {
    QString strPackage;
    QByteArray signature;
    QByteArray key;
};

class SignatureRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The pairs are made by the member initialisers and may be empty on failure; this check
        // lets the tests dereference them freely.
        ASSERT_TRUE(m_trusted && m_other);
    }

    // Called again for each case, because a case may alter, empty or remove the package.
    void WritePackages() const {
        ASSERT_TRUE(
            WriteZip(Path(u"package.zip"_s),
                     {FolderEntry("tool/"), UnixEntry("tool/run.sh", "echo run", 0100755)}));
        ASSERT_TRUE(WriteZip(Path(u"other.zip"_s), {FolderEntry("other/"),
                                                    UnixEntry("other/run.sh", "echo x", 0100755)}));
    }

    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    // A failed signing gives an empty array, which the table test rules out for its starting
    // signature before it applies the damage.
    QByteArray Signature(const QString& strName, const MinisignSecretKey& key) const {
        return SignFile(Path(strName), key).value_or(QByteArray());
    }

    QTemporaryDir m_dir;
    const std::optional<MinisignKeyPair> m_trusted = MakeKeyPair();
    const std::optional<MinisignKeyPair> m_other = MakeKeyPair();
};

// Changes the bytes of the .minisig's signature line: algorithm, key id, signature.
void RewriteSignatureLine(Inputs& inputs, const std::function<void(QByteArray&)>& change) {
    QByteArrayList lines = inputs.signature.split('\n');
    // Decoding first lets a case change one raw byte by its position; bytes[1], for example, is
    // the second letter of the algorithm.
    QByteArray bytes = QByteArray::fromBase64(lines[1]);
    change(bytes);
    lines[1] = bytes.toBase64();
    inputs.signature = lines.join('\n');
}

TEST_F(SignatureRefusalTest, EveryDamageIsRefusedWithItsReason) {
    using Damage = std::function<void(Inputs&)>;
    const struct {
        const char* pszCase;
        Damage damage;
        SignatureCheck eExpected;
    } cases[] = {
        {"untouched", [](Inputs&) {}, SignatureCheck::Valid},
        {"one byte of the package changed",
         [](Inputs& in) {
             // Flipping the lowest bit of the middle byte surely changes it and keeps the file
             // size, so the refusal cannot come from the length.
             QByteArray bytes = ReadFileBytes(in.strPackage);
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
             ASSERT_TRUE(WriteFileBytes(in.strPackage, bytes));
         },
         SignatureCheck::BadSignature},
        {"an empty package", [](Inputs& in) { ASSERT_TRUE(WriteFileBytes(in.strPackage, {})); },
         SignatureCheck::BadSignature},
        {"no package", [](Inputs& in) { QFile::remove(in.strPackage); },
         SignatureCheck::UnreadableFile},
        {"a signature for another file",
         [this](Inputs& in) { in.signature = Signature(u"other.zip"_s, m_trusted->secretKey); },
         SignatureCheck::BadSignature},
        {"a signature by another key",
         [this](Inputs& in) { in.signature = Signature(u"package.zip"_s, m_other->secretKey); },
         SignatureCheck::OtherKey},
        {"another key under the trusted key's id",
         [this](Inputs& in) {
             // With its own id this key would be refused as OtherKey, as in the case before. Under
             // the trusted id it gets past that comparison, and the signature itself has to give
             // it away.
             MinisignSecretKey impostor = m_other->secretKey;
             impostor.keyId = m_trusted->secretKey.keyId;
             in.signature = Signature(u"package.zip"_s, impostor);
         },
         SignatureCheck::BadSignature},
        {"a truncated .minisig", [](Inputs& in) { in.signature.chop(10); },
         SignatureCheck::MalformedSignature},
        {"a .minisig cut after its trusted comment",
         [](Inputs& in) {
             // The search starts before the final newline and finds the one that ends the line
             // before the last. For "a\nb\nc\nd\n", 8 bytes, it starts at index 6, finds 5 and
             // keeps 6 bytes, "a\nb\nc\n". The signature over the trusted comment is what goes.
             in.signature.truncate(in.signature.lastIndexOf('\n', in.signature.size() - 2) + 1);
         },
         SignatureCheck::MalformedSignature},
        {"an empty .minisig", [](Inputs& in) { in.signature.clear(); },
         SignatureCheck::MalformedSignature},
        {"an unknown algorithm",
         [](Inputs& in) { RewriteSignatureLine(in, [](QByteArray& bytes) { bytes[1] = 'X'; }); },
         SignatureCheck::MalformedSignature},
        {"a prehashed signature claimed as a legacy one",
         [](Inputs& in) { RewriteSignatureLine(in, [](QByteArray& bytes) { bytes[1] = 'd'; }); },
         SignatureCheck::BadSignature},
        {"a tampered trusted comment",
         [](Inputs& in) { in.signature.replace("file:package.zip", "file:package2.zip"); },
         SignatureCheck::BadTrustedComment},
        {"a malformed key line", [](Inputs& in) { in.key.chop(4); }, SignatureCheck::MalformedKey},
        {"an empty key", [](Inputs& in) { in.key.clear(); }, SignatureCheck::MalformedKey},
    };
    for (const auto& c : cases) {
        // Puts the case's name into the failure message, as all cases share the checks below.
        SCOPED_TRACE(c.pszCase);
        WritePackages();
        // Signed after the packages are written and before the damage, so a change to the package
        // is not covered by the signature.
        Inputs inputs{Path(u"package.zip"_s), Signature(u"package.zip"_s, m_trusted->secretKey),
                      PublicKeyLine(m_trusted->publicKey)};
        ASSERT_FALSE(inputs.signature.isEmpty());
        c.damage(inputs);
        EXPECT_EQ(VerifyFileSignature(inputs.strPackage, inputs.signature, inputs.key),
                  c.eExpected);
    }
}

// A download hashes the package as it writes it; the check then takes that hash, not the file.
TEST_F(SignatureRefusalTest, AHashTakenWhileWritingStandsInForTheFile) {
    WritePackages();
    const QByteArray package = ReadFileBytes(Path(u"package.zip"_s));
    const QByteArray signature = Signature(u"package.zip"_s, m_trusted->secretKey);
    const QByteArray key = PublicKeyLine(m_trusted->publicKey);
    // Feeds the hash 100 bytes at a time, the last piece being what remains: 250 bytes go in as
    // 100, 100 and 50. The result must not depend on how the data was cut.
    const auto HashInPieces = [](const QByteArray& bytes) {
        FileHash hash;
        for (qsizetype nAt = 0; nAt < bytes.size(); nAt += 100)
            hash.Add(QByteArrayView(bytes).sliced(nAt, qMin<qsizetype>(100, bytes.size() - nAt)));
        return hash.Final();
    };
    QByteArray damaged = package;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x01);
    // With the file gone, a Valid verdict can come only from the hash that was passed in.
    ASSERT_TRUE(QFile::remove(Path(u"package.zip"_s)));

    EXPECT_EQ(VerifyFileSignature(Path(u"package.zip"_s), signature, key, HashInPieces(package)),
              SignatureCheck::Valid);
    // The given hash is really compared: one flipped bit in the hashed bytes turns the verdict.
    EXPECT_EQ(VerifyFileSignature(Path(u"package.zip"_s), signature, key, HashInPieces(damaged)),
              SignatureCheck::BadSignature);
    // The same call without a hash falls back to the missing file, which confirms that the removal
    // took effect.
    EXPECT_EQ(VerifyFileSignature(Path(u"package.zip"_s), signature, key),
              SignatureCheck::UnreadableFile);
}

TEST(MinisignKeyTest, KeyLinesAndFilesReadBack) {
    const std::optional<MinisignKeyPair> pair = MakeKeyPair();
    ASSERT_TRUE(pair);
    const QByteArray line = PublicKeyLine(pair->publicKey);
    // The parser has to take the bare line, the whole file with its comment line, and a line with
    // stray white space and a Windows line end, as pasted text may have.
    for (const QByteArray& text : {line, PublicKeyFile(pair->publicKey), " " + line + "\r\n"}) {
        const std::optional<MinisignPublicKey> key = ParsePublicKey(text);
        ASSERT_TRUE(key) << text.toStdString();
        EXPECT_EQ(key->keyId, pair->publicKey.keyId);
        EXPECT_EQ(key->key, pair->publicKey.key);
    }
    // The comment names the key by the text form of its id, so a person can tell key files apart.
    EXPECT_TRUE(PublicKeyFile(pair->publicKey)
                    .startsWith("untrusted comment: minisign public key " +
                                KeyIdText(pair->publicKey.keyId) + '\n'));
    QString strError;
    const std::optional<MinisignSecretKey> secret =
        ParseSecretKey(SecretKeyFile(pair->secretKey), strError);
    ASSERT_TRUE(secret) << strError.toStdString();
    EXPECT_EQ(secret->key, pair->secretKey.key);
    // The public half is derived again from the parsed secret key and must match the pair's own.
    EXPECT_EQ(PublicKeyOf(*secret).key, pair->publicKey.key);
}

// As minisign -G writes it without -W: "Sc", scrypt, in the key derivation field.
TEST(MinisignKeyTest, AnEncryptedSecretKeyIsRefusedWithAdvice) {
    const std::optional<MinisignKeyPair> pair = MakeKeyPair();
    ASSERT_TRUE(pair);
    QByteArrayList lines = SecretKeyFile(pair->secretKey).split('\n');
    QByteArray bytes = QByteArray::fromBase64(lines[1]);
    // Bytes 0 and 1 hold the signature algorithm and bytes 2 and 3 the key derivation. Replacing
    // two bytes with two keeps every later field in its place.
    bytes.replace(2, 2, "Sc");
    lines[1] = bytes.toBase64();
    QString strError;
    EXPECT_FALSE(ParseSecretKey(lines.join('\n'), strError));
    // Refusing is not enough: the message must give the command that makes a key this parser can
    // read.
    EXPECT_TRUE(strError.contains(u"minisign -G -W"_s)) << strError.toStdString();
}

} // namespace

#include "common/zip/ZipReader.h"
#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class ZipReaderTest : public ::testing::Test {
protected:
    QString Path(const QString& strRelative) const { return m_dir.filePath(strRelative); }

    // Writes the archive and opens a reader on it with its base folder set to a fresh folder.
    std::unique_ptr<ZipReader> OpenArchive(const QString& strName,
                                           const QList<FixtureEntry>& entries,
                                           const std::function<void(QByteArray&)>& damage = {},
                                           ZipNameDecoder decodeName = {}) {
        const QString strZip = Path(strName + u".zip"_s);
        EXPECT_TRUE(WriteZip(strZip, entries));
        // Damage is applied to the finished archive, so sizes, offsets and checksums written
        // earlier are not adjusted to it.
        if (damage) {
            QByteArray bytes = ReadFileBytes(strZip);
            damage(bytes);
            EXPECT_TRUE(WriteFileBytes(strZip, bytes));
        }
        std::unique_ptr<ZipReader> pReader = ZipReader::Open(strZip, std::move(decodeName));
        // ASSERT cannot be used in a function that returns a value, so a null reader is recorded
        // here and returned. Callers assert on the pointer before using it.
        EXPECT_NE(pReader, nullptr);
        if (pReader) {
            // The base folder has the archive's name without ".zip", which keeps the archive
            // itself out of the extracted tree.
            EXPECT_EQ(pReader->SetBaseFolder(Path(strName)), ZR_OK);
        }
        return pReader;
    }

    QTemporaryDir m_dir;
};

// Repeats a 35-character phrase and cuts off the excess: for 300 bytes, nine copies make 315 and
// left() keeps 300.
QByteArray Text(int nSize) {
    QByteArray text;
    while (text.size() < nSize)
        text += "a line of text that deflates well, ";
    return text.left(nSize);
}

QByteArray RandomBytes(int nSize) {
    // The fixed seed gives the same bytes on each run.
    QRandomGenerator random(7);
    QByteArray bytes(nSize, Qt::Uninitialized);
    for (char& ch : bytes)
        ch = char(random.bounded(256));
    return bytes;
}

// Method 8 is deflate and 0 is stored, as numbered by the zip format.
FixtureEntry ReaderEntry(const QByteArray& name, const QByteArray& data, int nMethod = 8) {
    FixtureEntry entry;
    entry.name = name;
    entry.data = data;
    entry.nMethod = nMethod;
    return entry;
}

// Builds an extended timestamp field: the id "UT", a two-byte little-endian length, a flags byte
// and four bytes per time. The length follows the times given, not the flags, so a field can
// promise more than it holds: flags 7 with two times gives length 9. The high length byte is fixed
// at zero, which is enough for up to 63 times.
QByteArray UtField(quint8 nFlags, const QList<qint32>& times) {
    QByteArray field("UT");
    field.append(char((1 + 4 * times.size()) & 0xff)).append('\0').append(char(nFlags));
    for (qint32 nTime : times) {
        QByteArray le(4, '\0');
        // The cast keeps the bit pattern of negative times, which lie before 1970.
        PutLe32(le, 0, quint32(nTime));
        field += le;
    }
    return field;
}

TEST_F(ZipReaderTest, CountRecordAndIndexRange) {
    auto pReader = OpenArchive(u"t"_s, {ReaderEntry("a.txt", "a"), ReaderEntry("b.txt", "b")});
    ASSERT_TRUE(pReader);
    ZipEntryInfo info;
    // Filled beforehand to show that the call clears what an earlier one left in the record.
    info.m_strName = u"stale"_s;
    // Index -1 asks for the archive as a whole, and m_nIndex then holds the number of entries.
    ASSERT_EQ(pReader->GetEntry(-1, info), ZR_OK);
    EXPECT_EQ(info.m_nIndex, 2);
    EXPECT_TRUE(info.m_strName.isEmpty());
    EXPECT_EQ(info.m_nAttributes, 0u);

    EXPECT_EQ(pReader->GetEntry(-2, info), ZR_ARGUMENT);
    EXPECT_EQ(pReader->GetEntry(2, info), ZR_ARGUMENT);
    // Extraction has no such special index, so -1 is refused like an index past the end.
    EXPECT_EQ(pReader->ExtractEntry(-1, u"x"_s), ZR_ARGUMENT);
    EXPECT_EQ(pReader->ExtractEntry(2, u"x"_s), ZR_ARGUMENT);

    // Backwards after forwards rewinds to the first entry.
    ASSERT_EQ(pReader->GetEntry(1, info), ZR_OK);
    EXPECT_EQ(info.m_strName, u"b.txt"_s);
    ASSERT_EQ(pReader->GetEntry(0, info), ZR_OK);
    EXPECT_EQ(info.m_strName, u"a.txt"_s);

    EXPECT_EQ(pReader->Close(), ZR_OK);
    // An index that was valid before Close is refused afterwards.
    EXPECT_EQ(pReader->GetEntry(0, info), ZR_ARGUMENT);
}

TEST_F(ZipReaderTest, EntriesAreDescribedWhenTheArchiveOpensAndReadAgainForTheirData) {
    // Enough data between the first local header and the central directory that a fresh read of
    // the header cannot come from a buffer filled by the directory read.
    const QString strZip = Path(u"cache.zip"_s);
    ASSERT_TRUE(WriteZip(
        strZip, {ReaderEntry("big.bin", RandomBytes(64 * 1024), 0), ReaderEntry("b", "b")}));
    auto pReader = ZipReader::Open(strZip);
    ASSERT_TRUE(pReader);
    ASSERT_EQ(pReader->SetBaseFolder(Path(u"out"_s)), ZR_OK);

    QByteArray bytes = ReadFileBytes(strZip);
    bytes[3] = '\x09'; // the first local header's signature
    ASSERT_TRUE(WriteFileBytes(strZip, bytes));

    ZipEntryInfo info;
    EXPECT_EQ(pReader->GetEntry(0, info), ZR_OK);
    EXPECT_EQ(info.m_strName, u"big.bin"_s);
    EXPECT_EQ(info.m_nUncompressedSize, 64 * 1024);
    EXPECT_EQ(pReader->ExtractEntry(0, info.m_strName), ZR_LOCALHEADER);
    EXPECT_EQ(TreeBelow(Path(u"out"_s)), QStringList());
    EXPECT_EQ(ZipReader::Open(strZip)->GetEntry(0, info), ZR_LOCALHEADER);
}

TEST_F(ZipReaderTest, AttributesAndPermissionsFollowTheHost) {
    const ScopedUmask umask(022);
    constexpr quint32 kUnix = (3 << 8) | 20;
    struct Case {
        const char* pszName;
        quint32 nVersionMadeBy;
        quint32 nExternal;
        quint32 nAttributes;
        quint32 nMode;
    };
    const Case cases[] = {
        {"dos", 20, 0x20, ZA_ARCHIVE, 0644},
        {"dos-readonly-hidden-system", 20, 0x27, 0x27, 0444},
        {"ntfs-readonly", (11 << 8) | 20, 0x21, ZA_READONLY | ZA_ARCHIVE, 0444},
        {"unix-exec", kUnix, 0100755u << 16, ZA_ARCHIVE, 0755},
        {"unix-plain", kUnix, 0100644u << 16, ZA_ARCHIVE, 0644},
        {"unix-no-owner-write", kUnix, 0100444u << 16, ZA_ARCHIVE | ZA_READONLY, 0444},
        {"unix-exec-readonly", kUnix, 0100575u << 16, ZA_ARCHIVE | ZA_READONLY, 0555},
        {"unix-setuid", kUnix, 0104755u << 16, ZA_ARCHIVE, 0755},
        {"unix-world-writable", kUnix, 0100666u << 16, ZA_ARCHIVE, 0644},
        // Python's zipfile users often write the permission bits alone.
        {"unix-without-type-bits", kUnix, 0755u << 16, ZA_ARCHIVE, 0755},
        {"unix-without-type-bits-readonly", kUnix, 0444u << 16, ZA_ARCHIVE | ZA_READONLY, 0444},
        // A Unix host that left the high word empty: no mode, as unzip takes it.
        {"unix-empty-high-word", kUnix, 0x20, ZA_ARCHIVE | ZA_READONLY, 0444},
        // Another host with DOS bits only: no mode to restore, and no owner-write bit either.
        {"hpfs", (6 << 8) | 20, 0x20, ZA_ARCHIVE | ZA_READONLY, 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        FixtureEntry entry = ReaderEntry(c.pszName, "data");
        entry.nVersionMadeBy = c.nVersionMadeBy;
        entry.nExternal = c.nExternal;
        auto pReader = OpenArchive(QString::fromLatin1(c.pszName), {entry});
        ASSERT_TRUE(pReader);
        ZipEntryInfo info;
        ASSERT_EQ(pReader->GetEntry(0, info), ZR_OK);
        EXPECT_EQ(info.m_nAttributes, c.nAttributes);
        ASSERT_EQ(pReader->ExtractEntry(0, info.m_strName), ZR_OK);
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(pReader->BaseFolder() + info.m_strName), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.nMode);
    }
}

// A package made on Windows must not take the execute bits off the programs it replaces.
TEST_F(ZipReaderTest, AnEntryWithoutAUnixModeKeepsTheModeOfTheFileItReplaces) {
    struct Case {
        const char* pszName;
        FixtureEntry entry;
        unsigned nUmask;
        int nReplaced;      // mode of the file in the way, -1 when there is none
        bool bReplacedLink; // the name holds a link to such a file instead
        quint32 nMode;
    };
    const Case cases[] = {
        {"windows-over-nothing", WindowsEntry("x", "new"), 022, -1, false, 0644},
        {"windows-over-program", WindowsEntry("x", "new"), 022, 0755, false, 0755},
        // The replaced file's bits as they were, not cut by the umask.
        {"windows-over-owner-program", WindowsEntry("x", "new"), 077, 0750, false, 0750},
        {"windows-readonly-over-program", WindowsEntry("x", "new", 0x21), 022, 0755, false, 0555},
        {"ntfs-over-program",
         [] {
             FixtureEntry entry = WindowsEntry("x", "new");
             entry.nVersionMadeBy = (11 << 8) | 20;
             return entry;
         }(),
         022, 0755, false, 0755},
        {"windows-over-setuid-program", WindowsEntry("x", "new"), 022, 04755, false, 0755},
        {"windows-over-link-to-program", WindowsEntry("x", "new"), 022, 0755, true, 0644},
        {"unix-mode-wins", UnixEntry("x", "new", 0100644), 022, 0755, false, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const ScopedUmask umask(c.nUmask);
        auto pReader = OpenArchive(QString::fromLatin1(c.pszName), {c.entry});
        ASSERT_TRUE(pReader);
        const QString strPath = pReader->BaseFolder() + u"x"_s;
        if (c.nReplaced >= 0) {
            ASSERT_TRUE(QDir().mkpath(pReader->BaseFolder()));
            const QString strOld =
                c.bReplacedLink ? Path(u"old-"_s + QString::fromLatin1(c.pszName)) : strPath;
            ASSERT_TRUE(WriteFileBytes(strOld, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(strOld).constData(), mode_t(c.nReplaced)), 0);
            if (c.bReplacedLink) {
                ASSERT_TRUE(QFile::link(strOld, strPath));
            }
        }
        ASSERT_EQ(pReader->ExtractEntry(0, u"x"_s), ZR_OK);
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(strPath).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.nMode);
        EXPECT_EQ(ReadFileBytes(strPath), "new");
    }
}

TEST_F(ZipReaderTest, UnixFolderEntryMakesAFolder) {
    // The name has no trailing slash, so the folder type in the mode 040755 is what marks the
    // entry as a folder.
    auto pReader = OpenArchive(u"t"_s, {UnixEntry("sub", {}, 040755)});
    ASSERT_TRUE(pReader);
    ZipEntryInfo info;
    ASSERT_EQ(pReader->GetEntry(0, info), ZR_OK);
    EXPECT_EQ(info.m_nAttributes, ZA_ARCHIVE | ZA_FOLDER);
    ASSERT_EQ(pReader->ExtractEntry(0, info.m_strName), ZR_OK);
    EXPECT_TRUE(QFileInfo(Path(u"t/sub"_s)).isDir());
}

TEST_F(ZipReaderTest, TimesComeFromTheExtendedTimestampElseFromLocalDosTime) {
    const ScopedTimeZone zone("CST-8");
    // The fixture's DOS time 2021-06-15 10:20:44, read as local time eight hours ahead of UTC.
    const QDateTime dos = QDateTime(QDate(2021, 6, 15), QTime(2, 20, 44), Qt::UTC);
    const QDateTime t1 = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    const QDateTime t2 = QDateTime::fromSecsSinceEpoch(1500000000, Qt::UTC);
    const QDateTime t3 = QDateTime::fromSecsSinceEpoch(1400000000, Qt::UTC);
    QByteArray other("\x0a\x00\x04\x00wxyz", 8);
    struct Case {
        const char* pszName;
        QByteArray extra;
        QDateTime modification, access, creation;
        ZipResult nResult = ZR_OK;
    };
    const Case cases[] = {
        {"plain-dos", {}, dos, dos, dos},
        {"modification-only", UtField(1, {1600000000}), t1, dos, dos},
        {"all-three", UtField(7, {1600000000, 1500000000, 1400000000}), t1, t2, t3},
        {"after-another-field", other + UtField(3, {1600000000, 1500000000}), t1, t2, dos},
        // Flags promise three times, the field holds two: the third is not read.
        {"truncated", UtField(7, {1600000000, 1500000000}), t1, t2, dos},
        // libarchive reads every field; the last one's times stand.
        {"a-second-field-wins", UtField(1, {1600000000}) + UtField(1, {1500000000}), t2, dos, dos},
        // A sub-field running past the extra field: libarchive takes the header as damaged.
        {"sub-field-past-the-field", QByteArray("UT\x05\x00\x01", 5), {}, {}, {}, ZR_LOCALHEADER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        FixtureEntry entry = ReaderEntry(c.pszName, "data");
        entry.localExtra = c.extra;
        auto pReader = OpenArchive(QString::fromLatin1(c.pszName), {entry});
        ASSERT_TRUE(pReader);
        ZipEntryInfo info;
        ASSERT_EQ(pReader->GetEntry(0, info), c.nResult);
        if (c.nResult) {
            EXPECT_EQ(pReader->ExtractEntry(0, info.m_strName), c.nResult);
            continue;
        }
        EXPECT_EQ(info.m_timeModification, c.modification);
        EXPECT_EQ(info.m_timeAccess, c.access);
        EXPECT_EQ(info.m_timeCreation, c.creation);

        ASSERT_EQ(pReader->ExtractEntry(0, info.m_strName), ZR_OK);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(pReader->BaseFolder() + info.m_strName), &st), 0);
        EXPECT_EQ(qint64(st.st_mtim.tv_sec), c.modification.toSecsSinceEpoch());
        EXPECT_EQ(qint64(st.st_atim.tv_sec), c.access.toSecsSinceEpoch());
    }
}

TEST_F(ZipReaderTest, FaultsGiveTheirResultCodeAndLeaveNoFile) {
    // The first local header starts at offset 0, so the field offset is also the offset in the
    // archive. The central directory keeps its value, which makes the two copies disagree.
    const auto local = [](qsizetype nField, quint16 nValue) {
        return [=](QByteArray& zip) { PutLe16(zip, nField, nValue); };
    };
    // Changes both copies alike, so that the headers still agree and the fault shows only on
    // extraction.
    const auto both16 = [](qsizetype nLocal, qsizetype nCentral, quint16 nValue) {
        return [=](QByteArray& zip) {
            PutLe16(zip, nLocal, nValue);
            PutLe16(zip, CentralHeaderOffset(zip) + nCentral, nValue);
        };
    };
    // Declares a size that differs from the real one in both headers: for 300 bytes of text, +10
    // gives 310 and -10 gives 290. The compressed data stays as it was.
    const auto resize = [](int nDelta) {
        return [=](QByteArray& zip) {
            const qsizetype nCentral = CentralHeaderOffset(zip) + CENTRAL_UNCOMPRESSED;
            const quint32 nSize = qFromLittleEndian<quint32>(zip.constData() + nCentral);
            PutLe32(zip, LOCAL_UNCOMPRESSED, quint32(nSize + nDelta));
            PutLe32(zip, nCentral, quint32(nSize + nDelta));
        };
    };
    // Replaces the first byte of the entry's data, after the local header.
    const auto dataByte = [](char ch) {
        return [=](QByteArray& zip) { zip[FirstDataOffset(zip)] = ch; };
    };
    struct Case {
        const char* pszName;
        int nMethod;
        std::function<void(QByteArray&)> damage;
        // Kept apart from nExtract because faults in the flags, the method or the data leave
        // GetEntry successful, while header faults fail in both calls.
        ZipResult nGetEntry;
        ZipResult nExtract;
    };
    // The byte 0xff makes the first deflate block's type bits 11, which is a reserved value. A
    // changed stored byte can still be copied, so there only the checksum reveals it. The value
    // 0x0909 at offset 2 overwrites the second half of the local signature, and an extra length of
    // 0xffff reaches far past the end of this small archive.
    const Case cases[] = {
        {"intact", 8, {}, ZR_OK, ZR_OK},
        {"encrypted", 8, both16(LOCAL_FLAGS, CENTRAL_FLAGS, 1), ZR_OK, ZR_PASSWORD},
        {"deflate-stream-broken", 8, dataByte('\xff'), ZR_OK, ZR_DATA},
        {"stored-byte-changed", 0, dataByte('#'), ZR_OK, ZR_DATA},
        {"data-shorter-than-declared", 8, resize(+10), ZR_OK, ZR_DATA},
        {"data-longer-than-declared", 8, resize(-10), ZR_OK, ZR_DATA},
        {"unsupported-method", 8, both16(LOCAL_METHOD, CENTRAL_METHOD, 12), ZR_OK, ZR_DATA},
        {"local-signature", 8, local(2, 0x0909), ZR_LOCALHEADER, ZR_LOCALHEADER},
        {"local-method-differs", 8, local(LOCAL_METHOD, 0), ZR_LOCALHEADER, ZR_LOCALHEADER},
        {"local-extra-past-end", 8, local(LOCAL_EXTRA_LENGTH, 0xffff), ZR_LOCALEXTRA,
         ZR_LOCALEXTRA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto pReader = OpenArchive(QString::fromLatin1(c.pszName),
                                   {ReaderEntry("x.txt", Text(300), c.nMethod)}, c.damage);
        ASSERT_TRUE(pReader);
        ZipEntryInfo info;
        EXPECT_EQ(pReader->GetEntry(0, info), c.nGetEntry);
        // Extraction is tried even after GetEntry has failed and must report the same header fault
        // again.
        EXPECT_EQ(pReader->ExtractEntry(0, u"x.txt"_s), c.nExtract);
        // A failed extraction must not leave a partly written file behind.
        const QStringList expected = c.nExtract == ZR_OK ? QStringList{u"x.txt"_s} : QStringList{};
        EXPECT_EQ(TreeBelow(pReader->BaseFolder()), expected);
    }
}

TEST_F(ZipReaderTest, PathsAreAsLongAsTheSystemTakes) {
    const QString strBase = Path(u"t/"_s);
    QByteArray deep;
    while (strBase.size() + deep.size() + 201 < PATH_MAX)
        deep += QByteArray(200, 'n') + '/';
    struct Case {
        const char* pszName;
        QByteArray name;
        ZipResult nExtract;
    };
    const Case cases[] = {
        {"windows-limit-passed", QByteArray(150, 'n') + "/" + QByteArray(150, 'm'), ZR_OK},
        {"deep", deep + "x", ZR_OK},
        {"longest-file-name", QByteArray(NAME_MAX, 'n'), ZR_OK},
        {"file-name-over-the-limit", QByteArray(NAME_MAX + 1, 'n'), ZR_NOFILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto pReader = OpenArchive(u"t"_s, {ReaderEntry(c.name, "x")});
        ASSERT_TRUE(pReader);
        ZipEntryInfo info;
        EXPECT_EQ(pReader->GetEntry(0, info), ZR_OK);
        EXPECT_EQ(pReader->ExtractEntry(0, QString::fromLatin1(c.name)), c.nExtract);
        EXPECT_EQ(QFileInfo::exists(strBase + QString::fromLatin1(c.name)), c.nExtract == ZR_OK);
        QDir(Path(u"t"_s)).removeRecursively();
    }
    auto pReader = OpenArchive(u"t"_s, {ReaderEntry("x", "x")});
    ASSERT_TRUE(pReader);
    EXPECT_EQ(pReader->SetBaseFolder(QString(PATH_MAX, u'b')), ZR_ARGUMENT);
    EXPECT_EQ(pReader->SetBaseFolder(QString()), ZR_ARGUMENT);
    EXPECT_EQ(pReader->BaseFolder(), strBase);
}

TEST_F(ZipReaderTest, NamesDecodeAsUtf8WhenFlaggedOrValidElseAsGbk) {
    const QString strHello = QString::fromUtf8("\xe4\xbd\xa0\xe5\xa5\xbd.txt");
    FixtureEntry gbk = ReaderEntry("\xc4\xe3\xba\xc3.txt", "gbk");
    FixtureEntry utf8 = ReaderEntry("\xe4\xbd\xa0\xe5\xa5\xbd.txt", "utf8");
    utf8.nFlags = 0x800;
    // Info-ZIP zip on Linux writes UTF-8 names without the flag.
    FixtureEntry unflaggedUtf8 = ReaderEntry("\xe4\xbd\xa0\xe5\xa5\xbd.txt", "unflagged");
    struct Case {
        const char* pszName;
        FixtureEntry entry;
        ZipNameDecoder decodeName;
        QString strExpected;
    };
    const Case cases[] = {
        {"gbk", gbk, {}, strHello},
        {"utf8-flag", utf8, {}, strHello},
        {"utf8-unflagged", unflaggedUtf8, {}, strHello},
        {"utf8-unflagged-with-decoder", unflaggedUtf8,
         [](const QByteArray& name) { return QString::fromLatin1(name); }, strHello},
        {"caller-decoder", gbk, [](const QByteArray& name) { return QString::fromLatin1(name); },
         QString::fromLatin1("\xc4\xe3\xba\xc3.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto pReader = OpenArchive(QString::fromLatin1(c.pszName), {c.entry}, {}, c.decodeName);
        ASSERT_TRUE(pReader);
        ZipEntryInfo info;
        ASSERT_EQ(pReader->GetEntry(0, info), ZR_OK);
        EXPECT_EQ(info.m_strName, c.strExpected);
        ASSERT_EQ(pReader->ExtractEntry(0, info.m_strName), ZR_OK);
        EXPECT_EQ(ReadFileBytes(pReader->BaseFolder() + c.strExpected), c.entry.data);
    }
}

// unzip refuses such archives as bombs: they write far more than they hold.
TEST_F(ZipReaderTest, ArchivesWhoseEntriesOverlapAreRefused) {
    const QString strZip = Path(u"two.zip"_s);
    ASSERT_TRUE(WriteZip(strZip, {ReaderEntry("a.txt", Text(3000)), ReaderEntry("b.txt", "b")}));
    const QByteArray intact = ReadFileBytes(strZip);
    const qsizetype nCentral = CentralHeaderOffset(intact);
    const qsizetype nSecond = CentralHeaderOffset(intact, 1);
    const qsizetype nEnd = intact.indexOf(QByteArrayView("PK\x05\x06", 4));
    const QByteArray first = intact.mid(nCentral, nSecond - nCentral);
    // The end record with the central directory's record count and size.
    const auto withDirectory = [&](const QByteArray& directory, quint16 nCount) {
        QByteArray zip = intact.left(nCentral) + directory + intact.mid(nEnd);
        const qsizetype nAt = nCentral + directory.size();
        PutLe16(zip, nAt + 8, nCount);
        PutLe16(zip, nAt + 10, nCount);
        PutLe32(zip, nAt + 12, quint32(directory.size()));
        return zip;
    };
    QByteArray inside = intact.mid(nSecond, nEnd - nSecond);
    PutLe32(inside, 42, quint32(FirstDataOffset(intact) + 10));
    struct Case {
        const char* pszName;
        QByteArray zip;
        bool bOpens;
    };
    const Case cases[] = {
        {"intact", intact, true},
        {"100-records-on-one-entry", withDirectory(first.repeated(100), 100), false},
        {"entry-inside-another", withDirectory(first + inside, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const QString strCase = Path(QString::fromLatin1(c.pszName) + u".zip"_s);
        ASSERT_TRUE(WriteFileBytes(strCase, c.zip));
        EXPECT_EQ(ZipReader::Open(strCase) != nullptr, c.bOpens);
    }
}

} // namespace

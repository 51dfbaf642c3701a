/*
 * Exercises the writing, locating and removing of a desktop autostart entry, entirely inside a
 * temporary directory. The fixture points HOME and XDG_CONFIG_HOME into that directory before a
 * test body runs, so the entry path resolves there and not in the real user's settings. One test
 * goes full circle: it writes an entry for an awkward program path, reads the file back and lets a
 * real shell decode the Exec value. The others cover the choice of folder, rewriting, removal and
 * a write that cannot succeed.
 */
#include "common/platform/Autostart.h"

#include "tests/common/platform/PlatformTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tempDir.isValid()); }

    // Gives an empty string both for an empty file and for one that cannot be opened, so a check
    // that some text is absent needs a positive check beside it.
    QString EntryText(const QString& strPath) {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Has to stay above the two overrides: members are initialised in declaration order, and both
    // overrides call filePath() on it.
    QTemporaryDir m_tempDir;
    CScopedEnvironment m_home{"HOME", m_tempDir.filePath(QStringLiteral("home"))};
    CScopedEnvironment m_configHome{"XDG_CONFIG_HOME", m_tempDir.filePath(QStringLiteral("cfg"))};
};

// The Exec value as a launcher reads it: string escapes first, then "%%", then the quoting, whose
// rules are those of a POSIX shell's double quotes.
QString LaunchedArgument(const QString& strExecValue) {
    QString strUnescaped;
    for (qsizetype i = 0; i < strExecValue.size(); ++i) {
        QChar ch = strExecValue[i];
        // A backslash at the very end has no partner and is kept. Otherwise the pair collapses to
        // one character: two backslashes and a dollar sign become one backslash and a dollar sign,
        // which the shell then reads as a plain dollar sign.
        if (ch == u'\\' && i + 1 < strExecValue.size()) {
            const QChar next = strExecValue[++i];
            ch = next == u'n'   ? QChar(u'\n')
                 : next == u't' ? QChar(u'\t')
                 : next == u'r' ? QChar(u'\r')
                                : next;
        }
        strUnescaped += ch;
    }
    strUnescaped.replace(QLatin1StringView("%%"), QLatin1StringView("%"));
    QProcess shell;
    // The value is an argument to printf and not its format, so a percent sign in it stays literal
    // and no newline is added. Quoting that failed to hold would show: an open space would split
    // the value into two arguments, which printf joins without the space.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QLatin1StringView("printf '%s' ") + strUnescaped});
    shell.waitForFinished();
    return QString::fromUtf8(shell.readAllStandardOutput());
}

TEST_F(AutostartTest, EntryStartsTheProgramWhateverItsPathHolds) {
    const QString strEntry = m_tempDir.filePath(QStringLiteral("cfg/autostart/Jovra.desktop"));
    // In turn: a plain path, one with a space and non-ASCII letters, one full of characters that
    // mean something to a shell or to the Exec syntax, and one with a line break and a tab.
    for (const char16_t* pszProgram : {
             u"/opt/Jovra/Jovra_desk",
             u"/home/u/My Games/Jovra 游戏/Jovra_desk",
             u"/tmp/a\"b'c\\d$HOME`id`/x;y&z/100%/Jovra_desk",
             u"/tmp/line\nbreak\ttab/Jovra_desk",
         }) {
        const QString strProgram = QString::fromUtf16(pszProgram);
        SCOPED_TRACE(strProgram.toStdString());
        ASSERT_TRUE(WriteAutostartEntry(QStringLiteral("Jovra"), strProgram));
        EXPECT_EQ(AutostartEntryPath(QStringLiteral("Jovra")), strEntry);

        const QStringList lines = EntryText(strEntry).split(u'\n', Qt::SkipEmptyParts);
        // Four holds for the path with the line break too, because an unescaped break in the Exec
        // value would make a fifth line. The header must come first and Exec last, while Type and
        // Name may stand in either order.
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], u"[Desktop Entry]");
        EXPECT_TRUE(lines.contains(u"Type=Application"));
        EXPECT_TRUE(lines.contains(u"Name=Jovra"));
        ASSERT_TRUE(lines[3].startsWith(u"Exec="));
        EXPECT_EQ(LaunchedArgument(lines[3].mid(5)), strProgram);
    }
}

TEST_F(AutostartTest, EntryLivesUnderTheConfigHome) {
    const QString strHomeConfig = m_tempDir.filePath(QStringLiteral("home/.config"));
    // An absolute XDG_CONFIG_HOME is used as it is. A null, empty or relative value falls back to
    // .config under HOME.
    const struct {
        QString strConfigHome;
        QString strExpectedFolder;
    } cases[] = {
        {m_tempDir.filePath(QStringLiteral("cfg")), m_tempDir.filePath(QStringLiteral("cfg"))},
        {QString(), strHomeConfig},
        {QStringLiteral(""), strHomeConfig},
        {QStringLiteral("relative/cfg"), strHomeConfig},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strConfigHome.toStdString());
        const CScopedEnvironment configHome("XDG_CONFIG_HOME", c.strConfigHome);
        const QString strEntry = c.strExpectedFolder + QLatin1StringView("/autostart/Jv.desktop");
        EXPECT_EQ(AutostartEntryPath(QStringLiteral("Jv")), strEntry);
        // The last three cases share one expected file, so each pass removes what it wrote. A
        // leftover would satisfy the next pass's existence check without any write.
        EXPECT_TRUE(WriteAutostartEntry(QStringLiteral("Jv"), QStringLiteral("/opt/Jv")));
        EXPECT_TRUE(QFile::exists(strEntry));
        EXPECT_TRUE(RemoveAutostartEntry(QStringLiteral("Jv")));
        EXPECT_FALSE(QFile::exists(strEntry));
    }
}

TEST_F(AutostartTest, RewriteReplacesAndRemovingAMissingEntryIsNoError) {
    const QString strEntry = AutostartEntryPath(QStringLiteral("Jovra"));
    EXPECT_TRUE(RemoveAutostartEntry(QStringLiteral("Jovra")));
    ASSERT_TRUE(WriteAutostartEntry(QStringLiteral("Jovra"), QStringLiteral("/old/Jovra_desk")));
    ASSERT_TRUE(WriteAutostartEntry(QStringLiteral("Jovra"), QStringLiteral("/new/Jovra_desk")));
    // The closing quote and newline in the searched text show that nothing follows the path on its
    // line. Together with the missing old path this proves that the second write replaced the
    // content and did not append to it.
    EXPECT_TRUE(EntryText(strEntry).contains(u"Exec=\"/new/Jovra_desk\"\n"));
    EXPECT_FALSE(EntryText(strEntry).contains(u"/old/"));
    EXPECT_TRUE(RemoveAutostartEntry(QStringLiteral("Jovra")));
    EXPECT_TRUE(RemoveAutostartEntry(QStringLiteral("Jovra")));
    EXPECT_FALSE(QFile::exists(strEntry));
}

TEST_F(AutostartTest, UnwritableConfigHomeIsReported) {
    // A regular file stands where the configuration folder should be, so no folder can be created
    // beneath it, whatever rights the test runs with.
    const QString strBlocker = m_tempDir.filePath(QStringLiteral("file"));
    QFile blocker(strBlocker);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const CScopedEnvironment configHome("XDG_CONFIG_HOME", strBlocker);
    EXPECT_FALSE(WriteAutostartEntry(QStringLiteral("Jovra"), QStringLiteral("/opt/Jovra_desk")));
}

} // namespace

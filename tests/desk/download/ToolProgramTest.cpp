/*
 * Covers two steps between a tool's executable name and a file that can be run. ToolProgramPath is
 * tested on path text alone and must answer an empty string for a name that leaves the tool
 * folder. MakeOwnerExecutable is tested on real files in a temporary folder, where it may change
 * only a regular file inside the tool folder.
 */
#include "desk/download/ToolProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ToolProgramTest, ProgramPathStaysInsideTheToolFolder) {
    const QString strFolder = QStringLiteral("/opt/Jovra/LocalGameTool/7");
    // Backslashes count as separators, so ..\8\run.sh is refused like ../run.sh. The name
    // bin/../../run.sh resolves to /opt/Jovra/LocalGameTool/run.sh, one level above the folder,
    // and gives an empty path. So does ./, which names the folder itself. A subfolder such as bin/
    // passes here; MakeOwnerExecutable is what turns folders down.
    const struct {
        const char16_t* szExeName;
        const char16_t* szExpected;
    } cases[] = {
        {u"run.sh", u"/opt/Jovra/LocalGameTool/7/run.sh"},
        {u"bin/run.sh", u"/opt/Jovra/LocalGameTool/7/bin/run.sh"},
        {u"bin\\工具.exe", u"/opt/Jovra/LocalGameTool/7/bin/工具.exe"},
        {u"./run.sh", u"/opt/Jovra/LocalGameTool/7/run.sh"},
        {u"", u""},
        {u"../run.sh", u""},
        {u"bin/../../run.sh", u""},
        {u"..\\8\\run.sh", u""},
        {u"/bin/sh", u""},
        {u"\\bin\\sh", u""},
        {u"C:\\Tools\\run.exe", u""},
        {u"bin/", u"/opt/Jovra/LocalGameTool/7/bin"},
        {u"./", u""},
    };
    for (const auto& c : cases) {
        const QString strExeName = QString::fromUtf16(c.szExeName);
        EXPECT_EQ(ToolProgramPath(strFolder, strExeName), QString::fromUtf16(c.szExpected))
            << strExeName.toStdString();
        // A trailing slash on the folder must not change the result.
        EXPECT_EQ(ToolProgramPath(strFolder + u'/', strExeName), QString::fromUtf16(c.szExpected))
            << strExeName.toStdString();
    }
}

class ToolFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_strFolder = m_dir.filePath(QStringLiteral("LocalGameTool/7"));
        ASSERT_TRUE(QDir().mkpath(m_strFolder + QStringLiteral("/bin")));
        ASSERT_TRUE(Write(m_strFolder + QStringLiteral("/run.sh")));
        ASSERT_TRUE(Write(m_dir.filePath(QStringLiteral("outside.sh"))));
        ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("outside.sh")),
                                m_strFolder + QStringLiteral("/link.sh")));
    }

    // Sets the permissions to owner read and write, so a file starts without the execute bit and a
    // later IsExecutable shows what MakeOwnerExecutable did.
    static bool Write(const QString& strPath) {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0 &&
               file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    static bool IsExecutable(const QString& strPath) {
        return QFile::permissions(strPath).testFlag(QFileDevice::ExeOwner);
    }

    QTemporaryDir m_dir;
    QString m_strFolder;
};

TEST_F(ToolFolderTest, OnlyARegularFileInsideTheFolderBecomesExecutable) {
    EXPECT_TRUE(MakeOwnerExecutable(m_strFolder, m_strFolder + QStringLiteral("/run.sh")));
    EXPECT_TRUE(IsExecutable(m_strFolder + QStringLiteral("/run.sh")));

    EXPECT_FALSE(MakeOwnerExecutable(m_strFolder, m_strFolder + QStringLiteral("/link.sh")));
    // Setting permissions through a link would reach its target, so the target outside is checked
    // too.
    EXPECT_FALSE(IsExecutable(m_dir.filePath(QStringLiteral("outside.sh"))));
    EXPECT_FALSE(MakeOwnerExecutable(m_strFolder, m_strFolder + QStringLiteral("/bin")));
    EXPECT_FALSE(MakeOwnerExecutable(m_strFolder, m_strFolder + QStringLiteral("/missing")));
    // A sibling folder whose name begins like the tool's own.
    ASSERT_TRUE(QDir().mkpath(m_strFolder + QStringLiteral("0")));
    ASSERT_TRUE(Write(m_strFolder + QStringLiteral("0/run.sh")));
    // Comparing the bare texts would accept this path, since .../70/run.sh begins with .../7.
    EXPECT_FALSE(MakeOwnerExecutable(m_strFolder, m_strFolder + QStringLiteral("0/run.sh")));
}

} // namespace

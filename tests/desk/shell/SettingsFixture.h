/*
 * Gives each test a temporary program directory and points XDG_CONFIG_HOME into the same temporary
 * place, so that settings and autostart entries stay apart from the user's own. The helpers write
 * and read both through these paths, so they depend on SetUp having run.
 */
#pragma once

#include "common/ini/ProfileFunctions.h"
#include "common/platform/Autostart.h"
#include "desk/shell/UserConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

// A program directory whose path holds a space, and an autostart folder of the test's own.
class CSettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tempDir.isValid());
        // The closing slash is part of the value, as file names are appended to it directly.
        m_strAppDir = m_tempDir.filePath(QStringLiteral("Jovra desk")) + u'/';
        ASSERT_TRUE(QDir().mkpath(m_strAppDir));
        // Kept as an optional because a variable set to nothing differs from one not set; TearDown
        // restores exactly that state.
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_tempDir.filePath(QStringLiteral("config")).toUtf8());
    }

    void TearDown() override {
        if (m_oldConfigHome)
            qputenv("XDG_CONFIG_HOME", *m_oldConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // Section "system" with the given lines.
    void WriteSystemSection(const QByteArray& baLines) const {
        QFile file(UserConfigPath(m_strAppDir));
        // Opening for writing empties the file, so "exit=1\n" leaves just the section line and
        // that setting.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[system]\n" + baLines);
    }

    QByteArray UserConfigBytes() const {
        QFile file(UserConfigPath(m_strAppDir));
        // The marker tells an absent file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QString SystemValue(QLatin1StringView key) const {
        return ReadProfileString(UserConfigPath(m_strAppDir), USERCFG_SECTION_SYSTEM, key,
                                 QStringLiteral("<missing>"));
    }

    static QString EntryPath() { return AutostartEntryPath(QStringLiteral("Jovra")); }

    static bool HasAutostartEntry() { return QFile::exists(EntryPath()); }

    // The Exec line of an entry that starts this program directory's desktop.
    QByteArray ExpectedExecLine() const {
        // The quotes are needed because the directory holds a space.
        return "Exec=\"" + m_strAppDir.toUtf8() + "Jovra_desk\"";
    }

    bool EntryStartsThisDesktop() const {
        QFile file(EntryPath());
        return file.open(QIODevice::ReadOnly) &&
               file.readAll().split('\n').contains(ExpectedExecLine());
    }

    static void WriteStaleEntry() {
        ASSERT_TRUE(
            WriteAutostartEntry(QStringLiteral("Jovra"), QStringLiteral("/old/Jovra_desk")));
    }

    QTemporaryDir m_tempDir;
    QString m_strAppDir;

private:
    std::optional<QByteArray> m_oldConfigHome;
};

/*
 * Base class for tests of the desktop's user settings and its autostart entry. Each test gets a
 * new program directory, and XDG_CONFIG_HOME points into the temporary folder around it, so the
 * entry is written there and not in the real user's configuration. The helpers write the state a
 * test starts from and read back the raw bytes, single values or the entry that the tested code
 * left.
 */
#pragma once

#include "common/ini/ProfileFunctions.h"
#include "common/platform/Autostart.h"
#include "desk/settings/UserConfig.h"
#include "tests/support/ProgramDir.h"
#include "tests/support/ScopedEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

// A program directory and an autostart folder (the configuration home) of the test's own.
class CSettingsFixture : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }

    // Section "system" with the given lines.
    void WriteSystemSection(const QByteArray& baLines) const {
        QFile file(UserConfigPath(m_strAppDir));
        // WriteOnly truncates, so any other sections in the file are lost.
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
        // No slash is added since m_strAppDir ends with one: "/tmp/x/" gives
        // Exec="/tmp/x/Jovra_desk".
        return "Exec=\"" + m_strAppDir.toUtf8() + "Jovra_desk\"";
    }

    bool EntryStartsThisDesktop() const {
        QFile file(EntryPath());
        // Compares whole lines, so an entry with further arguments does not match.
        return file.open(QIODevice::ReadOnly) &&
               file.readAll().split('\n').contains(ExpectedExecLine());
    }

    static void WriteStaleEntry() {
        ASSERT_TRUE(
            WriteAutostartEntry(QStringLiteral("Jovra"), QStringLiteral("/old/Jovra_desk")));
    }

    // Has to stay declared first: the members below are initialized from it, and the variable is
    // restored before the folder is deleted.
    ProgramDir m_dir;
    QString m_strAppDir = m_dir.AppDir();

private:
    CScopedEnvironment m_configHome{"XDG_CONFIG_HOME", m_dir.ConfigHome()};
};

/*
 * Checks how the desktop's ini file becomes a settings object. The tests write jovra.ini into a
 * program directory, load it from there and compare the result with literal values or with a
 * default-constructed CDeskSettings. Together they cover a missing file, a value for each key,
 * values that must be refused and the outermost numbers still accepted.
 */
#include "desk/settings/DeskSettings.h"

#include "tests/support/ProgramDir.h"

#include <gtest/gtest.h>

namespace {

class DeskSettingsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a directory that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }

    // The loader is given the directory, not the file, so the name jovra.ini written here has to
    // match the one it looks for.
    CDeskSettings Load(const QByteArray& baIni) {
        EXPECT_TRUE(m_dir.Write(QStringLiteral("jovra.ini"), baIni));
        return LoadDeskSettings(m_strAppDir);
    }

    ProgramDir m_dir;
    // Initialised from m_dir, so it has to stay declared after it.
    QString m_strAppDir = m_dir.AppDir();
};

TEST_F(DeskSettingsTest, WithoutTheFileEverySettingPointsAtTheLocalServer) {
    // Load() is not used because it would create the file. The literals below pin down the
    // defaults that the later tests take from CDeskSettings().
    const CDeskSettings settings = LoadDeskSettings(m_strAppDir);
    EXPECT_EQ(settings.m_strServerAddress, u"127.0.0.1");
    EXPECT_EQ(settings.m_nServerPort, 3130);
    EXPECT_EQ(settings.m_nConnectTimeout, 15);
    EXPECT_EQ(settings.m_nReceiveTimeout, 60);
    EXPECT_EQ(settings.m_nReplyQuietMs, 1000);
    EXPECT_EQ(settings.m_strProductHost, u"http://127.0.0.1:8130");
    EXPECT_EQ(settings.m_strDownloadHost, u"http://127.0.0.1:8130");
    EXPECT_EQ(settings.m_strForumHost, u"http://127.0.0.1:8130");
    EXPECT_EQ(settings.m_strCodePage, u"GBK");
    EXPECT_EQ(settings.m_strPackageKey, QString());
    EXPECT_EQ(settings.m_strWineProgram, QString());
}

TEST_F(DeskSettingsTest, EveryKeyOverridesItsDefault) {
    // The spelling varies on purpose: capitals in section and key names, spaces around the equals
    // sign and a leading plus, so that +90 reads as 90. The plus signs inside the package key must
    // come through unchanged.
    const CDeskSettings settings = Load("[Server]\n"
                                        "Address = games.example.net\n"
                                        "port=4000\n"
                                        "connect_timeout=3\n"
                                        "receive_timeout=+90\n"
                                        "reply_quiet_ms=250\n"
                                        "[web]\n"
                                        "product=https://www.example.net\n"
                                        "download=https://dl.example.net\n"
                                        "forum=https://bbs.example.net\n"
                                        "[text]\n"
                                        "codepage=UTF-8\n"
                                        "[Security]\n"
                                        "package_key = RWRqce+kM3zN8DYo5iMSzpNyH+8X\n"
                                        "[wine]\n"
                                        "program=/opt/wine/bin/wine\n");
    EXPECT_EQ(settings.m_strServerAddress, u"games.example.net");
    EXPECT_EQ(settings.m_nServerPort, 4000);
    EXPECT_EQ(settings.m_nConnectTimeout, 3);
    EXPECT_EQ(settings.m_nReceiveTimeout, 90);
    EXPECT_EQ(settings.m_nReplyQuietMs, 250);
    EXPECT_EQ(settings.m_strProductHost, u"https://www.example.net");
    EXPECT_EQ(settings.m_strDownloadHost, u"https://dl.example.net");
    EXPECT_EQ(settings.m_strForumHost, u"https://bbs.example.net");
    EXPECT_EQ(settings.m_strCodePage, u"UTF-8");
    EXPECT_EQ(settings.m_strPackageKey, u"RWRqce+kM3zN8DYo5iMSzpNyH+8X");
    EXPECT_EQ(settings.m_strWineProgram, u"/opt/wine/bin/wine");
}

TEST_F(DeskSettingsTest, InvalidValuesTakeTheirDefaults) {
    // A bad value is refused whole, not cut or clamped: 80x does not become 80, and 65536 does not
    // become 65535. 2147484 is one above the largest receive timeout accepted; times 1000 it would
    // exceed the 32-bit maximum of 2147483647.
    const char* const cases[] = {
        "[server]\naddress=\n",
        "[server]\nport=abc\n",
        "[server]\nport=0\n",
        "[server]\nport=65536\n",
        "[server]\nport=80x\n",
        "[server]\nport=-3130\n",
        "[server]\nconnect_timeout=0\n",
        "[server]\nconnect_timeout=-5\n",
        "[server]\nreceive_timeout=2147484\n",
        "[server]\nreceive_timeout=99999999999\n",
        "[server]\nreply_quiet_ms=0\n",
        "[web]\nforum=\n",
        "[text]\ncodepage=NO-SUCH-CODEPAGE\n",
        "[text]\ncodepage=\n",
    };
    for (const char* pszIni : cases) {
        SCOPED_TRACE(pszIni);
        // Comparing the whole object also shows that a refused value leaves the other settings at
        // their defaults.
        EXPECT_EQ(Load(pszIni), CDeskSettings());
    }
}

TEST_F(DeskSettingsTest, LimitsOfTheNumbersAreAccepted) {
    CDeskSettings expected;
    // These three fields are the only ones changed, so the comparison also covers every default
    // beside them. 65535 and 2147483 are the upper limits, 1 is the lower one.
    expected.m_nServerPort = 65535;
    expected.m_nConnectTimeout = 1;
    expected.m_nReceiveTimeout = 2147483;
    EXPECT_EQ(Load("[server]\nport=65535\nconnect_timeout=1\nreceive_timeout=2147483\n"), expected);
}

} // namespace

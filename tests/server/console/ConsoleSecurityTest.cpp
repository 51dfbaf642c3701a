#include "server/console/ConsoleSettings.h"
#include "server/console/LoginLimiter.h"
#include "server/console/PasswordHash.h"
#include "server/console/SessionTable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A clock the test moves.
struct TestClock {
    std::chrono::steady_clock::time_point now{};
    std::function<std::chrono::steady_clock::time_point()> Function() {
        return [this] { return now; };
    }
};

} // namespace

TEST(ConsoleSecurity, PasswordsAreArgon2idHashes) {
    const QByteArray hash = HashPassword(u"十二个字的密码 secret"_s);
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.constData();
    EXPECT_NE(hash, HashPassword(u"十二个字的密码 secret"_s)) << "each hash has its own salt";
    EXPECT_TRUE(VerifyPassword(hash, u"十二个字的密码 secret"_s));
    EXPECT_FALSE(VerifyPassword(hash, u"十二个字的密码 Secret"_s));
    EXPECT_FALSE(VerifyPassword(QByteArray(), QString()));
}

TEST(ConsoleSecurity, SessionsEndAfterTwelveIdleHoursOrAtLogout) {
    TestClock clock;
    SessionTable sessions(clock.Function());
    const QByteArray token = sessions.Open(u"op"_s, "hash");
    EXPECT_EQ(token.size(), 64);
    EXPECT_NE(token, sessions.Open(u"op"_s, "hash"));
    const std::optional<ConsoleSession> session = sessions.Find(token);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->strUser, u"op"_s);
    EXPECT_EQ(session->csrfToken.size(), 64);
    EXPECT_NE(session->csrfToken, token);
    EXPECT_FALSE(sessions.Find(token.left(63)));

    // Use keeps it alive; twelve hours without any ends it.
    clock.now += 11h;
    EXPECT_TRUE(sessions.Find(token));
    clock.now += 11h;
    EXPECT_TRUE(sessions.Find(token));
    clock.now += 12h;
    EXPECT_FALSE(sessions.Find(token));

    const QByteArray other = sessions.Open(u"op"_s, "hash");
    sessions.Close(other);
    EXPECT_FALSE(sessions.Find(other));
}

TEST(ConsoleSecurity, TenFailedLoginsAMinuteBlockOnlyThatAddress) {
    TestClock clock;
    LoginLimiter limiter(clock.Function());
    for (int i = 0; i < LoginLimiter::kFailures; ++i) {
        EXPECT_FALSE(limiter.Blocked(u"10.0.0.1"_s)) << i;
        limiter.Failed(u"10.0.0.1"_s);
        clock.now += 1s;
    }
    EXPECT_TRUE(limiter.Blocked(u"10.0.0.1"_s));
    EXPECT_FALSE(limiter.Blocked(u"10.0.0.2"_s));
    // The first failure ages out a minute after it happened, and with it one attempt comes back.
    clock.now += 50s;
    EXPECT_FALSE(limiter.Blocked(u"10.0.0.1"_s));
    limiter.Failed(u"10.0.0.1"_s);
    EXPECT_TRUE(limiter.Blocked(u"10.0.0.1"_s));
}

TEST(ConsoleSecurity, ConsoleAddressIsAnIpv4AddressAndPortOrOff) {
    const struct {
        QString strText;
        bool bValid;
        bool bEnabled;
        QString strAddress;
        quint16 nPort;
    } cases[] = {
        {u"127.0.0.1:8131"_s, true, true, u"127.0.0.1"_s, 8131},
        {u"0.0.0.0:0"_s, true, true, u"0.0.0.0"_s, 0},
        {u"off"_s, true, false, QString(), 0},
        {u"8131"_s, false, false, QString(), 0},
        {u"127.0.0.1:"_s, false, false, QString(), 0},
        {u"127.0.0.1:65536"_s, false, false, QString(), 0},
        {u"localhost:8131"_s, false, false, QString(), 0},
    };
    for (const auto& c : cases) {
        const std::optional<ConsoleSettings> settings = ParseConsoleAddress(c.strText);
        ASSERT_EQ(settings.has_value(), c.bValid) << c.strText.toStdString();
        if (!settings)
            continue;
        EXPECT_EQ(settings->bEnabled, c.bEnabled);
        if (c.bEnabled) {
            EXPECT_EQ(settings->strAddress, c.strAddress);
            EXPECT_EQ(settings->nPort, c.nPort);
        }
    }
}

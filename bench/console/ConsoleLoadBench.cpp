// What operators looking at the console take from the report side: start-up reports per second at
// 256 connections to jovra-server with its SQLite store, while nothing asks the console and while
// two operators' browsers ask it for its pages and API answers, one request every 50 ms each (far
// more than a person clicking), in turns.
// Usage: bench_console_load [--smoke]   --smoke: each step for a moment, to see that it works.
#include "bench/Median.h"
#include "bench/server/LoadClient.h"
#include "common/net/ReportFraming.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"bench password"_s;

// One HTTP/1.1 exchange on a new connection; the whole answer, headers included.
QByteArray HttpExchange(quint16 nPort, const QByteArray& request) {
    const int nFd = ConnectTo(nPort);
    if (nFd < 0)
        return {};
    QByteArray answer;
    if (send(nFd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char buffer[65536];
        for (ssize_t n; (n = recv(nFd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, n);
    }
    close(nFd);
    return answer;
}

QByteArray Get(const QByteArray& path, const QByteArray& cookie) {
    return "GET " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: " + cookie + "\r\n\r\n";
}

// "name=value" of the cookie the answer sets.
QByteArray CookieOf(const QByteArray& answer, const QByteArray& name) {
    const qsizetype nAt = answer.indexOf("Set-Cookie: " + name + '=');
    return nAt < 0 ? QByteArray() : answer.mid(nAt + 12, answer.indexOf(';', nAt) - nAt - 12);
}

// Signs in through the login form, as a browser does; the session cookie, "name=value".
QByteArray SignIn(quint16 nPort) {
    const QByteArray form = HttpExchange(nPort, Get("/login", {}));
    const QByteArray loginCookie = CookieOf(form, "jovra_login");
    const qsizetype nToken = form.indexOf("name=\"csrf\" value=\"") + 19;
    const QByteArray token = form.mid(nToken, form.indexOf('"', nToken) - nToken);
    const QByteArray body =
        "csrf=" + token + "&user=bench&password=" + QUrl::toPercentEncoding(kPassword);
    return CookieOf(HttpExchange(nPort, "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: "
                                        "close\r\nContent-Type: application/x-www-form-urlencoded"
                                        "\r\nCookie: " +
                                            loginCookie + "\r\nContent-Length: " +
                                            QByteArray::number(body.size()) + "\r\n\r\n" + body),
                    "jovra_session");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool bSmoke = app.arguments().contains(u"--smoke"_s);
    const int nStepMs = bSmoke ? 200 : 2000;
    const int nRounds = bSmoke ? 1 : 11;
    QTemporaryDir work;
    const QString strStore = u"sqlite:"_s + work.filePath(u"reports.db"_s);
    const QString strLog = work.filePath(u"server.log"_s);

    QProcess user;
    user.start(QStringLiteral(JOVRA_SERVER_PROGRAM),
               {u"user"_s, u"add"_s, u"bench"_s, u"--catalog"_s, QStringLiteral(JOVRA_DEMO_CATALOG),
                u"--store"_s, strStore});
    user.write(kPassword.toUtf8() + '\n');
    user.closeWriteChannel();
    if (!user.waitForFinished(30000) || user.exitCode() != 0)
        return std::printf("jovra-server user add failed\n"), 1;

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(JOVRA_SERVER_PROGRAM),
                 {u"--catalog"_s, QStringLiteral(JOVRA_DEMO_CATALOG), u"--store"_s, strStore,
                  u"--report-port"_s, u"0"_s, u"--http-port"_s, u"0"_s, u"--console"_s,
                  u"127.0.0.1:0"_s, u"--log"_s, strLog});
    QJsonObject listening;
    for (int i = 0; i < 600 && listening.isEmpty(); ++i) {
        QThread::msleep(50);
        QFile log(strLog);
        if (log.open(QIODevice::ReadOnly))
            listening = QJsonDocument::fromJson(log.readLine()).object();
    }
    const quint16 nReportPort = quint16(listening[u"report_port"_s].toInt());
    const quint16 nConsolePort = quint16(listening[u"console_port"_s].toInt());
    const QByteArray cookie = SignIn(nConsolePort);
    if (nReportPort == 0 || nConsolePort == 0 || cookie.size() < 20)
        return std::printf("the server or its console did not come up\n"), 1;

    const QByteArray startup = BuildRequest(
        ReportType::Startup,
        {u"0-1a-2b-c-4d-5e"_s, u"10.20.30.40"_s, u"2027-01-03 10:00:00"_s, u"0"_s}, u"GBK"_s);
    const int nClientThreads = std::min(8, int(std::thread::hardware_concurrency()));
    std::atomic<bool> bAsking{false};
    std::atomic<bool> bEnd{false};
    std::atomic<qint64> nConsoleAnswers{0};
    const QList<QByteArray> paths{"/",       "/api/overview?days=30", "/versions", "/api/versions",
                                  "/tools",  "/api/tools?days=30",    "/feedback", "/api/feedback",
                                  "/catalog"};
    std::vector<std::thread> askers;
    for (int i = 0; i < 2; ++i) {
        askers.emplace_back([&, i] {
            for (qsizetype n = i; !bEnd; ++n) {
                if (!bAsking) {
                    QThread::msleep(5);
                    continue;
                }
                if (HttpExchange(nConsolePort, Get(paths[n % paths.size()], cookie))
                        .startsWith("HTTP/1.1 200"))
                    ++nConsoleAnswers;
                QThread::msleep(50);
            }
        });
    }
    std::vector<double> quiet;
    std::vector<double> asked;
    qint64 nAskedAnswers = 0;
    for (int i = 0; i < nRounds; ++i) {
        quiet.push_back(RunLoad(nReportPort, startup, 256, nStepMs, nClientThreads).Rate());
        bAsking = true;
        const qint64 nBefore = nConsoleAnswers;
        asked.push_back(RunLoad(nReportPort, startup, 256, nStepMs, nClientThreads).Rate());
        nAskedAnswers += nConsoleAnswers - nBefore;
        bAsking = false;
    }
    bEnd = true;
    for (std::thread& asker : askers)
        asker.join();
    server.terminate();
    server.waitForFinished(30000);
    const double dQuiet = Median(quiet);
    const double dAsked = Median(asked);
    std::printf("start-up reports a second at 256 connections, SQLite store (medians of %d in "
                "turns of %d ms):\n  console idle %.0f, console asked %.0f: ratio %.3f; the "
                "console answered %.0f pages a second meanwhile\n",
                nRounds, nStepMs, dQuiet, dAsked, dAsked / dQuiet,
                double(nAskedAnswers) * 1000.0 / double(nRounds * nStepMs));
    return 0;
}

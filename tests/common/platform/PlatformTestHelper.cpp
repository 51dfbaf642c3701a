// Modes, chosen by the first argument:
//   progdir                 prints the program directory
//   sleep | ignore-term     prints "ready" and waits to be ended (ignore-term ignores SIGTERM)
//   cwd <file> <args...>    writes the working folder and the further arguments, one a line
//   instance <wait|-> <accept>
//       waits for a line on stdin (unless "-"), claims the single instance and prints "first" or
//       "second"; a first one with <accept> = 1 takes show requests, prints "shown" for each and
//       runs until it is ended
#include "common/platform/ProgramDirectory.h"
#include "common/platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

constexpr int LIFETIME_MS = 60000;

void PrintLine(const QString& strLine) {
    std::printf("%s\n", strLine.toUtf8().constData());
    std::fflush(stdout);
}

int WaitToBeEnded(QCoreApplication& app) {
    PrintLine(QStringLiteral("ready"));
    QTimer::singleShot(LIFETIME_MS, &app, &QCoreApplication::quit);
    return app.exec();
}

int WriteWorkingFolder(const QStringList& args) {
    QFile file(args.value(0));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    const QStringList lines = QStringList{QDir::currentPath()} + args.mid(1);
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    return 0;
}

int RunInstance(QCoreApplication& app, const QStringList& args) {
    // All starts of a race block here until the test lets them go at once.
    if (args.value(0) == u"wait")
        std::getchar();
    SingleInstance instance;
    if (!instance.Claim()) {
        PrintLine(QStringLiteral("second"));
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::ShowRequested, &app,
                     [] { PrintLine(QStringLiteral("shown")); });
    if (args.value(1) == u"1")
        instance.AcceptShowRequests();
    // Only now: a show request that came before AcceptShowRequests() is dropped.
    PrintLine(QStringLiteral("first"));
    QTimer::singleShot(LIFETIME_MS, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString strMode = args.value(0);
    if (strMode == u"progdir") {
        PrintLine(ProgramDirectory());
        return 0;
    }
    if (strMode == u"sleep")
        return WaitToBeEnded(app);
    if (strMode == u"ignore-term") {
        std::signal(SIGTERM, SIG_IGN);
        return WaitToBeEnded(app);
    }
    if (strMode == u"cwd")
        return WriteWorkingFolder(args.mid(1));
    if (strMode == u"instance")
        return RunInstance(app, args.mid(1));
    return 2;
}

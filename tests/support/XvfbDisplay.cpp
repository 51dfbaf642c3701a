#include "tests/support/XvfbDisplay.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int START_WAIT_MS = 10000;

} // namespace

XvfbDisplay::XvfbDisplay() {
    // Without -noreset the server resets, refusing clients meanwhile, each time its last client
    // leaves.
    m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s,
                               u"-screen"_s, u"0"_s, u"1280x1024x24"_s});
    if (!m_server.waitForStarted(START_WAIT_MS))
        return;
    // -displayfd 1 makes Xvfb print the number it picked. The loop ends at a full line, or when
    // nothing arrives in time.
    while (!m_server.canReadLine() && m_server.waitForReadyRead(START_WAIT_MS)) {
    }
    const QByteArray baNumber = m_server.readLine().trimmed();
    if (!baNumber.isEmpty())
        m_strDisplay = u':' + QString::fromLatin1(baNumber);
}

QString XvfbDisplay::XDoTool(const QStringList& args) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_strDisplay);
    tool.setProcessEnvironment(environment);
    tool.start(u"xdotool"_s, args);
    if (!tool.waitForFinished(START_WAIT_MS) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

XvfbDisplay::~XvfbDisplay() {
    m_server.terminate();
    m_server.waitForFinished(START_WAIT_MS);
}

#include "server/console/ConsoleSettings.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

std::optional<ConsoleSettings> ParseConsoleAddress(const QString& strText) {
    ConsoleSettings settings;
    if (strText.trimmed() == u"off"_s) {
        settings.bEnabled = false;
        return settings;
    }
    const qsizetype nColon = strText.lastIndexOf(u':');
    if (nColon <= 0)
        return std::nullopt;
    const QString strAddress = strText.left(nColon).trimmed();
    bool bOk = false;
    const uint nPort = strText.mid(nColon + 1).trimmed().toUInt(&bOk);
    if (!bOk || nPort > 65535 || QHostAddress(strAddress).protocol() != QHostAddress::IPv4Protocol)
        return std::nullopt;
    settings.strAddress = strAddress;
    settings.nPort = quint16(nPort);
    return settings;
}

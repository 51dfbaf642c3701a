#pragma once

#include <QString>

#include <optional>

// Where the operator console listens; never the public HTTP side's port.
struct ConsoleSettings {
    bool bEnabled = true;
    QString strAddress = QStringLiteral("127.0.0.1");
    quint16 nPort = 8131; // 0: a free port the system picks
    QString strCertPath;  // both set: TLS
    QString strKeyPath;

    bool UsesTls() const { return !strCertPath.isEmpty(); }
};

// "ADDR:PORT" or "off"; nothing when the text is neither.
std::optional<ConsoleSettings> ParseConsoleAddress(const QString& strText);

#include "server/console/PasswordPrompt.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<std::string> ReadLine() {
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> AskHidden(const char* pszPrompt) {
    std::fputs(pszPrompt, stderr);
    std::fflush(stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios hidden = saved;
    hidden.c_lflag &= tcflag_t(~ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    std::optional<std::string> line = ReadLine();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
    return line;
}

} // namespace

std::optional<QString> ReadNewPassword(QString& strError) {
    std::optional<std::string> password;
    if (isatty(STDIN_FILENO)) {
        password = AskHidden("Password: ");
        const std::optional<std::string> again = AskHidden("Password again: ");
        if (password && again && *password != *again) {
            strError = u"the two passwords differ"_s;
            return std::nullopt;
        }
    } else {
        password = ReadLine();
    }
    if (!password || password->empty()) {
        strError = u"no password given"_s;
        return std::nullopt;
    }
    return QString::fromStdString(*password);
}

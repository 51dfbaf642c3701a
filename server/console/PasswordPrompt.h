#pragma once

#include <QString>

#include <optional>

// A new password: asked twice on the terminal without echo, or, when standard input is no
// terminal, its first line. Nothing, with strError set, when the two differ or none came.
std::optional<QString> ReadNewPassword(QString& strError);

#pragma once

#include <QByteArray>

// 256 random bits from the system's generator, as 64 lower-case hex digits.
QByteArray RandomToken();

#pragma once

#include <QStringView>

#include <optional>

// Numbers in the server's replies, read the way the desktop always read them. Values beyond the
// int range saturate.

// Leading blanks, an optional sign and the leading decimal digits; 0 when there are none.
int ReadAtoi(QStringView strText);

// An id that may name a file: decimal digits only, no sign, no leading zero, from 1 to INT_MAX;
// nothing otherwise.
std::optional<int> ReadPlainId(QStringView strText);

// A decimal floating-point number (leading blanks, sign, digits, fraction, exponent) truncated
// toward zero; reading stops at the first character that does not fit, and no number gives 0.
int ReadNumber(QStringView strText);

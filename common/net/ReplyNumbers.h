#pragma once

#include <QStringView>

// Numbers in the server's replies, read the way the desktop always read them. Values beyond the
// int range saturate.

// Leading blanks, an optional sign and the leading decimal digits; 0 when there are none.
int ReadAtoi(QStringView strText);

// A decimal floating-point number (leading blanks, sign, digits, fraction, exponent) truncated
// toward zero; reading stops at the first character that does not fit, and no number gives 0.
int ReadNumber(QStringView strText);

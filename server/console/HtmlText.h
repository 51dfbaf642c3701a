#pragma once

#include <QString>

// Text from the store or the network as HTML text or attribute value: it never becomes markup.
QString HtmlEscape(const QString& strText);

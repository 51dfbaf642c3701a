#pragma once

#include "server/CatalogRecords.h"
#include "server/console/ConsoleFigures.h"

#include "server/console/FormFields.h"
#include <QByteArray>

// The filter a query string asks for: game, entry, from, to (yyyy-MM-dd) and q.
FeedbackFilter FeedbackFilterOf(const FormFields& query);

QString FeedbackContent(const QList<FeedbackItem>& items, const FeedbackFilter& filter,
                        const CatalogSnapshot& catalog);

// The same list as CSV in UTF-8 with a byte-order mark, which spreadsheets need to read it so.
QByteArray FeedbackCsv(const QList<FeedbackItem>& items, const CatalogSnapshot& catalog);

#pragma once

#include "server/catalog/CatalogRecords.h"
#include "server/console/FormFields.h"
#include "server/store/FeedbackSearch.h"

#include <QByteArray>

// The filter a query string asks for: game, entry, from, to (yyyy-MM-dd, days of the server's
// time zone, both included) and q.
FeedbackFilter FeedbackFilterOf(const FormFields& query, int nLimit);

QString FeedbackContent(const QList<FeedbackItem>& items, const FormFields& query,
                        const CatalogSnapshot& catalog, int nLimit);

// The same list as CSV in UTF-8 with a byte-order mark, which spreadsheets need to read it so.
QByteArray FeedbackCsv(const QList<FeedbackItem>& items, const CatalogSnapshot& catalog);

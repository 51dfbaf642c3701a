#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QString>
#include <QStringView>

#include <optional>

// The address the loading page brings up, from its raw query "q=<address>": everything after "q="
// is the address, unencoded and with or without its "http://". Only http and https addresses.
std::optional<QString> LoadingTarget(QStringView rawQuery);

QString LoadingPageHtml(const QString& strTarget);
QString RefusedTargetHtml();

// The introduction of the entry with id nAid: a tool's, or for a game's fixed entry the game's.
std::optional<QString> IntroPageHtml(const CatalogSnapshot& snapshot, qint64 nAid);
QString MissingIntroHtml();

// A plain page: a heading and paragraphs, all escaped.
QString PlainPageHtml(const QString& strTitle, const QStringList& paragraphs);

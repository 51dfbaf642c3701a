#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

// The catalog's JSON files as they stand, for edits that keep what they do not touch.
std::optional<QJsonObject> ReadCatalogObject(const QString& strCatalogDir,
                                             const QString& strRelative);
// A missing file is an empty list; nothing when the file is there but no JSON list.
std::optional<QJsonArray> ReadCatalogList(const QString& strCatalogDir, const QString& strRelative);
bool CatalogFileExists(const QString& strCatalogDir, const QString& strRelative);

QByteArray CatalogJson(const QJsonObject& object);
QByteArray CatalogJson(const QJsonArray& list);

QString GameFile(int nId);
QString ToolFile(int nId);

// The stamp a publication gives its records: above every time and sertime the catalog holds, and
// at least the clock, so stamps stay clock-like. Nothing when 2147483647 is used up.
std::optional<qint64> NextStamp(const QString& strCatalogDir, qint64 nNow);

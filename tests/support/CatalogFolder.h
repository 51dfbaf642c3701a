/*
 * Gives a test a temporary catalog directory and calls to fill or change it between steps.
 */
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

// A catalog directory in a temporary folder, written file by file as an operator would.
class CatalogFolder {
public:
    QString Path() const { return m_dir.path(); }
    bool IsValid() const { return m_dir.isValid(); }

    // An empty title is replaced by a default that contains the id, so titles differ between ids.
    void AddGame(int nId, qint64 nTime, const QString& strTitle = QString(),
                 QJsonObject extra = {});
    void AddTool(int nId, int nType, int nGameId, qint64 nTime, const QString& strTitle = QString(),
                 QJsonObject extra = {});
    void RemoveTool(int nId);
    void SetDeletions(const QJsonArray& deletions);
    void SetOrders(const QJsonArray& orders);
    void SetClient(const QJsonObject& client);
    void Write(const QString& strRelative, const QByteArray& content);

private:
    // Deletes the directory when it is destroyed, so Path() is useful only while this object
    // lives.
    QTemporaryDir m_dir;
};

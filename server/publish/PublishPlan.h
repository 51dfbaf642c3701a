#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One file of the catalog that a publication writes, copies in or removes.
struct FileChange {
    enum class Kind { Write, Copy, Remove };
    Kind eKind = Kind::Write;
    QString strRelative; // below the catalog directory
    QByteArray content;  // Write
    QString strSource;   // Copy
};

// What a publication changes, in the order it is done, and its account for the operator. Files
// that records point at come first, so that no reader meets a record whose file is not there yet.
struct PublishPlan {
    QList<FileChange> changes;
    QStringList report;
    QString strError; // set when the publication is refused; nothing is changed then

    static PublishPlan Refused(const QString& strWhy) { return {{}, {}, strWhy}; }
    void Write(const QString& strRelative, const QByteArray& content);
    void Copy(const QString& strSource, const QString& strRelative);
    void Remove(const QString& strRelative);
};

// Carries the changes out, each atomically; strError names the first that failed.
bool ApplyPlan(const PublishPlan& plan, const QString& strCatalogDir, QString& strError);

#pragma once

#include <QByteArray>
#include <QString>

// Writes that a reader of the folder sees whole or not at all, and that outlive a crash: a
// temporary file beside the target, synced and renamed over it, then the folder synced. Missing
// folders are made.
bool WriteFileAtomically(const QString& strPath, const QByteArray& content);
bool CopyFileAtomically(const QString& strSource, const QString& strPath);
bool RemoveFileSynced(const QString& strPath);

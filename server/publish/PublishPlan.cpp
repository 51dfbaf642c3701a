#include "server/publish/PublishPlan.h"

#include "server/publish/AtomicFiles.h"

using namespace Qt::StringLiterals;

void PublishPlan::Write(const QString& strRelative, const QByteArray& content) {
    changes.append({FileChange::Kind::Write, strRelative, content, {}});
}

void PublishPlan::Copy(const QString& strSource, const QString& strRelative) {
    changes.append({FileChange::Kind::Copy, strRelative, {}, strSource});
}

void PublishPlan::Remove(const QString& strRelative) {
    changes.append({FileChange::Kind::Remove, strRelative, {}, {}});
}

bool ApplyPlan(const PublishPlan& plan, const QString& strCatalogDir, QString& strError) {
    for (const FileChange& change : plan.changes) {
        const QString strPath = strCatalogDir + u'/' + change.strRelative;
        bool bDone = false;
        switch (change.eKind) {
        case FileChange::Kind::Write:
            bDone = WriteFileAtomically(strPath, change.content);
            break;
        case FileChange::Kind::Copy:
            bDone = CopyFileAtomically(change.strSource, strPath);
            break;
        case FileChange::Kind::Remove:
            bDone = RemoveFileSynced(strPath);
            break;
        }
        if (!bDone) {
            strError = change.strRelative + u" cannot be written"_s;
            return false;
        }
    }
    return true;
}

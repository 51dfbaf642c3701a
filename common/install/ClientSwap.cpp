#include "common/install/ClientSwap.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {

const QString WORK_FOLDER = QStringLiteral(".jovra-update/");
const QByteArray STATE_STAGING = "staging";
const QByteArray STATE_SWAPPING = "swapping";
const QByteArray STATE_SWAPPED = "swapped";
const QByteArray REPLACED_PREFIX = "replaced ";
const QByteArray ADDED_PREFIX = "added ";

// QFileInfo::exists() follows links and is false for one whose target is missing, yet such a link
// still occupies the path.
bool Exists(const QString& strPath) {
    return QFileInfo::exists(strPath) || QFileInfo(strPath).isSymLink();
}

bool MakeParent(const QString& strPath) {
    return QDir().mkpath(QFileInfo(strPath).path());
}

// The old file stays where it is while its backup appears: a second name for the same file.
bool KeepCopy(const QString& strFrom, const QString& strTo) {
    // Neither link() nor QFile::copy() overwrites an existing target. The copy serves file systems
    // without hard links.
    QFile::remove(strTo);
    if (::link(QFile::encodeName(strFrom).constData(), QFile::encodeName(strTo).constData()) == 0)
        return true;
    return QFile::copy(strFrom, strTo);
}

// rename() replaces an existing target in one step; QFile::rename() would refuse it.
bool MoveOver(const QString& strFrom, const QString& strTo) {
    return ::rename(QFile::encodeName(strFrom).constData(), QFile::encodeName(strTo).constData()) ==
           0;
}

} // namespace

CClientSwap::CClientSwap(const QString& strProgramDir) : m_strProgramDir(strProgramDir) {}

QString CClientSwap::WorkFolder() const {
    return m_strProgramDir + WORK_FOLDER;
}

QString CClientSwap::StagingFolder() const {
    return WorkFolder() + QStringLiteral("staging/");
}

QString CClientSwap::DownloadFolder() const {
    return WorkFolder() + QStringLiteral("download/");
}

QString CClientSwap::BackupFolder() const {
    return WorkFolder() + QStringLiteral("backup/");
}

QString CClientSwap::JournalPath() const {
    return WorkFolder() + QStringLiteral("journal");
}

CClientSwap::State CClientSwap::CurrentState() const {
    QFile journal(JournalPath());
    if (!journal.open(QIODevice::ReadOnly))
        return State::None;
    const QByteArray baState = journal.readLine().trimmed();
    if (baState == STATE_STAGING)
        return State::Staging;
    if (baState == STATE_SWAPPING)
        return State::Swapping;
    if (baState == STATE_SWAPPED)
        return State::Swapped;
    // A journal cut short by a crash while it was written names no plan: the swap had not begun.
    return State::Staging;
}

// The first line is the state, then comes one line per planned file, such as "replaced bin/app".
// QSaveFile puts the new journal in place only on commit, so a failed write leaves the previous
// one readable.
bool CClientSwap::WriteJournal(State eState, const CPlan& plan) const {
    if (!QDir().mkpath(WorkFolder()))
        return false;
    QByteArray baText = eState == State::Staging    ? STATE_STAGING
                        : eState == State::Swapping ? STATE_SWAPPING
                                                    : STATE_SWAPPED;
    baText += '\n';
    for (const QString& strPath : plan.replaced)
        baText += REPLACED_PREFIX + strPath.toUtf8() + '\n';
    for (const QString& strPath : plan.added)
        baText += ADDED_PREFIX + strPath.toUtf8() + '\n';
    QSaveFile journal(JournalPath());
    return journal.open(QIODevice::WriteOnly) && journal.write(baText) == baText.size() &&
           journal.commit();
}

CClientSwap::CPlan CClientSwap::ReadPlan() const {
    CPlan plan;
    QFile journal(JournalPath());
    if (!journal.open(QIODevice::ReadOnly))
        return plan;
    journal.readLine();
    while (!journal.atEnd()) {
        // Cuts off just the newline; trimming would damage a path that ends in a blank.
        const QByteArray baLine = journal.readLine().chopped(1);
        if (baLine.startsWith(REPLACED_PREFIX))
            plan.replaced.append(QString::fromUtf8(baLine.mid(REPLACED_PREFIX.size())));
        else if (baLine.startsWith(ADDED_PREFIX))
            plan.added.append(QString::fromUtf8(baLine.mid(ADDED_PREFIX.size())));
    }
    return plan;
}

// Must run before any file moves: afterwards an added file exists in the program directory as well
// and could no longer be told from a replaced one.
CClientSwap::CPlan CClientSwap::MakePlan() const {
    CPlan plan;
    const QString strStaging = StagingFolder();
    // Only files are listed, so an empty staged folder is not carried over. Hidden files have to
    // be asked for explicitly.
    QDirIterator it(strStaging, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strRelative = it.next().mid(strStaging.size());
        (Exists(m_strProgramDir + strRelative) ? plan.replaced : plan.added).append(strRelative);
    }
    plan.replaced.sort();
    plan.added.sort();
    return plan;
}

bool CClientSwap::BeginStaging() {
    Recover();
    // The old client is still in the backup and the choice between Commit() and Undo() is open, so
    // no new staging may start.
    if (CurrentState() == State::Swapped)
        return false;
    RemoveWorkFolders();
    return WriteJournal(State::Staging) && QDir().mkpath(StagingFolder());
}

// The hook is asked twice per replaced file, once per added file and once at the end. With two
// replaced files and one added, steps 0 to 3 belong to the replaced ones, 4 to the added one, and
// 5 comes before the journal says Swapped.
CClientSwap::MoveResult CClientSwap::MoveIn(const CPlan& plan) const {
    int nStep = 0;
    const auto stopped = [this, &nStep] { return m_fnStepHook && !m_fnStepHook(nStep++); };
    for (const QString& strPath : plan.replaced) {
        const QString strBackup = BackupFolder() + strPath;
        if (stopped())
            return MoveResult::Stopped;
        // The backup has to exist before the new file takes the name, or a crash between the two
        // would lose the old file.
        if (!MakeParent(strBackup) || !KeepCopy(m_strProgramDir + strPath, strBackup))
            return MoveResult::Failed;
        if (stopped())
            return MoveResult::Stopped;
        if (!MoveOver(StagingFolder() + strPath, m_strProgramDir + strPath))
            return MoveResult::Failed;
    }
    for (const QString& strPath : plan.added) {
        if (stopped())
            return MoveResult::Stopped;
        if (!MakeParent(m_strProgramDir + strPath) ||
            !MoveOver(StagingFolder() + strPath, m_strProgramDir + strPath))
            return MoveResult::Failed;
    }
    return stopped() ? MoveResult::Stopped : MoveResult::Done;
}

bool CClientSwap::Swap() {
    if (CurrentState() != State::Staging)
        return false;
    const CPlan plan = MakePlan();
    // From here on the disk knows the plan, so a run killed during the moves can be undone by
    // Recover().
    if (!WriteJournal(State::Swapping, plan))
        return false;
    switch (MoveIn(plan)) {
    case MoveResult::Done:
        // The plan is written again with the new state, because Undo() is still possible after a
        // finished swap and reads it from here.
        return WriteJournal(State::Swapped, plan);
    case MoveResult::Failed:
        Undo();
        return false;
    case MoveResult::Stopped:
        // As a killed process would: nothing more happens.
        return false;
    }
    return false;
}

// Can be repeated after a failure: the journal stays until all files are back, and files already
// restored have no backup left and are skipped.
bool CClientSwap::Undo() {
    const CPlan plan = ReadPlan();
    bool bWhole = true;
    for (const QString& strPath : plan.replaced) {
        const QString strBackup = BackupFolder() + strPath;
        if (Exists(strBackup))
            bWhole = MoveOver(strBackup, m_strProgramDir + strPath) && bWhole;
    }
    for (const QString& strPath : plan.added) {
        // Moved in when the staged file is gone.
        if (!Exists(StagingFolder() + strPath) && Exists(m_strProgramDir + strPath))
            bWhole = QFile::remove(m_strProgramDir + strPath) && bWhole;
    }
    if (!bWhole)
        return false;
    QFile::remove(JournalPath());
    RemoveWorkFolders();
    return true;
}

void CClientSwap::Commit() {
    // The journal goes first: without it, nothing is ever undone from a half-removed backup.
    QFile::remove(JournalPath());
    RemoveWorkFolders();
}

CClientSwap::State CClientSwap::Recover() {
    const State eFound = CurrentState();
    switch (eFound) {
    case State::None:
        // Folders can remain without a journal when a run ended between removing the journal and
        // removing them.
        RemoveWorkFolders();
        break;
    case State::Staging:
        QFile::remove(JournalPath());
        RemoveWorkFolders();
        break;
    case State::Swapping:
        Undo();
        break;
    case State::Swapped:
        break;
    }
    return eFound;
}

void CClientSwap::RemoveWorkFolders() const {
    QDir(StagingFolder()).removeRecursively();
    QDir(BackupFolder()).removeRecursively();
    if (QFileInfo::exists(JournalPath()))
        return;
    QDir work(WorkFolder());
    const QString strKept = QStringLiteral("download");
    for (const QFileInfo& entry : work.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == strKept)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    QDir().rmdir(WorkFolder());
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Replaces an installation with a staged one file by file, so that at every moment each file of
// the program directory is either the old or the new one, and the old installation can always
// come back. Its state lives in the program directory, so that the next start after a crash can
// finish or undo what a killed run left.
//
// Layout inside the program directory: .jovra-update/staging/ (the new client, unpacked there),
// .jovra-update/backup/ (the files the swap replaced) and .jovra-update/journal (the state and,
// while swapping, the plan: which files are replaced and which are new). .jovra-update/download/
// holds the client package on its way in; the swap leaves it to its caller.
class CClientSwap {
public:
    enum class State {
        None,     // nothing in progress
        Staging,  // a new client is being unpacked; the installation is untouched
        Swapping, // files are being moved; only Undo() leads back to a known installation
        Swapped,  // the new client is in place and the old one kept until Commit() or Undo()
    };

    // strProgramDir ends with "/".
    explicit CClientSwap(const QString& strProgramDir);

    State CurrentState() const;
    // Both end with "/". The work folder also holds what the caller keeps about a swap.
    QString WorkFolder() const;
    QString StagingFolder() const;
    QString DownloadFolder() const;

    // An empty staging folder, and the journal says Staging. Whatever an earlier run left is
    // recovered first.
    bool BeginStaging();
    // Moves every staged file into the program directory, keeping each file it replaces. On a
    // failure everything is undone and false returned.
    bool Swap();
    // The installation as it was before Swap(); the staging folder and the backup go.
    bool Undo();
    // The new installation stays; the backup and the journal go.
    void Commit();
    // What an interrupted run left: a staging is dropped, a swap in progress undone. Swapped is
    // left as it is for the caller to commit or undo; the state found is returned.
    State Recover();

    // Tests only: called before each step of Swap() with its number; false stops the swap there
    // and leaves everything as a killed process would.
    std::function<bool(int nStep)> m_fnStepHook;

private:
    struct CPlan {
        QStringList replaced;
        QStringList added;
    };
    QString BackupFolder() const;
    QString JournalPath() const;
    bool WriteJournal(State eState, const CPlan& plan = {}) const;
    CPlan ReadPlan() const;
    CPlan MakePlan() const;
    enum class MoveResult { Done, Failed, Stopped };
    MoveResult MoveIn(const CPlan& plan) const;
    void RemoveWorkFolders() const;

    const QString m_strProgramDir;
};

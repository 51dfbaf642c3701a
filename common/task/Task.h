#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CTaskRun;

struct CTaskResult {
    enum class Outcome { Succeeded, Failed, Cancelled };

    Outcome eOutcome = Outcome::Succeeded;
    // What failed, in words for the user; empty unless it failed.
    QString strFailure;

    bool Ok() const { return eOutcome == Outcome::Succeeded; }
    static CTaskResult Failed(const QString& strFailure) { return {Outcome::Failed, strFailure}; }
    static CTaskResult Cancelled() { return {Outcome::Cancelled, {}}; }
};

// A long job on a worker thread of its own, as its watchers see it on the UI thread: status texts,
// progress and one finished() per run. The object lives on the UI thread, where watchers connect
// to it; the worker holds only the run's CTaskRun, never the task. Deleting the task cancels the
// run, and the worker then ends by itself without touching it. Its functions are for the UI thread.
class CTask : public QObject {
    Q_OBJECT

public:
    // On the worker thread; what it returns is the run's finished().
    using Work = std::function<CTaskResult(CTaskRun& run)>;

    explicit CTask(QObject* pParent = nullptr);
    ~CTask() override;

    // Runs fnWork on a thread of its own. False while a run is in progress or when no thread could
    // be started; finished() then never comes.
    bool Start(Work fnWork);
    // Stops the run in progress: its stop hooks run, its pauses end, nothing more of it reaches
    // the watchers except its finished().
    void Cancel();
    bool IsCancelled() const;
    // From Start() until finished() was emitted.
    bool IsRunning() const { return m_pRun != nullptr; }
    // Cancel() and wait for finished(). Events are handled meanwhile, so that a message box the
    // worker waits for cannot hold the UI thread.
    void Stop();

signals:
    void StatusChanged(const QString& strText);
    // nDone of nTotal, in the task's own unit; nTotal 0 while unknown.
    void ProgressChanged(qint64 nDone, qint64 nTotal);
    void finished(const CTaskResult& result);

private:
    friend class CTaskRun;
    // On the UI thread, once per run.
    void Finish(const CTaskRun& run, const CTaskResult& result);

    std::shared_ptr<CTaskRun> m_pRun; // the run in progress
    bool m_bCancelled = false;
};

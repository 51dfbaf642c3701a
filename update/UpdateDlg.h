#pragma once

#include "update/UpdateTask.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's window. It only watches the update, which runs on its own worker; closing the
// window at any time ends the update.
class CUpdateDlg : public QDialog {
    Q_OBJECT

public:
    explicit CUpdateDlg(CUpdateContext context, QWidget* pParent = nullptr);
    ~CUpdateDlg() override;

    // The icon, then the update's worker. The status line stays empty until its first status.
    void InitDialog();

    void SetStatusText(const QString& strText);
    void SetDownloadProgress(int nPercent);

    void done(int nResult) override;

    QProgressBar* ProgressBar() const { return m_pProgress; }
    QLabel* StatusLabel() const { return m_pStatus; }
    QPushButton* CancelButton() const { return m_pCancel; }
    CUpdateTask& Task() { return m_task; }

private:
    CUpdateTask m_task;
    QProgressBar* m_pProgress;
    QLabel* m_pStatus;
    QPushButton* m_pCancel;
};

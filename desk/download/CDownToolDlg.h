#pragma once

#include "desk/catalog/CGameTool.h"
#include "desk/download/DownloadFigures.h"

#include <QBasicTimer>
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

class CToolDownloadTask;
class PngButton;
class QLabel;
class UserPrompts;
struct CTaskResult;

// The skinned window of one tool download: title line, gradient bar and the two figure lines,
// following the download's task, and a close button that cancels. A top-level window owned by
// pOwner; it deletes itself once closed, while the worker it started ends by itself.
//
// Controls carry object names for lookup: "title", "speed", "size", "cancel".
class CDownToolDlg : public QDialog {
    Q_OBJECT

public:
    // strAppDir is the program directory, ending with "/"; strCodePage, strPackageKey and
    // strWineProgram those of jovra.ini.
    CDownToolDlg(QWidget* pOwner, UserPrompts& prompts, const QString& strAppDir,
                 const QString& strCodePage, const QString& strPackageKey,
                 const QString& strWineProgram = QString());
    // Cancels the download, whoever else still holds its task.
    ~CDownToolDlg() override;

    // Copies what it needs of the record and starts the download; once per window.
    void StartDownload(const CGameTool& tool);

    // The running download, for whoever else watches it; none before StartDownload.
    std::shared_ptr<const CToolDownloadTask> Task() const { return m_pTask; }

signals:
    // The tool is unpacked, before its program starts.
    void ToolInstalled(const CGameTool& tool);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    QLabel* AddLabel(const QString& strName, const QString& strText, const QRect& rc);
    void PlaceNextToOwner(QWidget* pOwner);
    // The newest figures, shown at the next tick of the refresh timer.
    void TakeFigures(qint64 nReceived, qint64 nTotal);
    void ShowFigures();
    void OnFinished(const CTaskResult& result);
    void CancelDownload();

    UserPrompts& m_prompts;
    const QString m_strAppDir;
    const QString m_strCodePage;
    const QString m_strPackageKey;
    const QString m_strWineProgram;
    const QImage m_imgBackground;
    QLabel* m_pTitle;
    QLabel* m_pSpeed;
    QLabel* m_pSize;
    PngButton* m_pCancel;
    qint64 m_nStartSecs = 0;
    // Bytes a resumed download kept from before; they do not count towards the speed.
    qint64 m_nHeld = 0;
    CDownloadFigures m_figures;
    qint64 m_nReceived = 0;
    qint64 m_nTotal = 0;
    bool m_bFiguresNew = false;
    QBasicTimer m_timerFigures;
    // The last figures stay, even while the last partial KB still arrives, and after a failure.
    bool m_bFiguresFinal = false;
    // Shared with whoever watches the download beyond this window; never with its worker.
    std::shared_ptr<CToolDownloadTask> m_pTask;
};

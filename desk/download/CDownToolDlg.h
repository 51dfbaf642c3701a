#pragma once

#include "common/platform/DeskMessage.h"
#include "desk/catalog/CGameTool.h"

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

// The skinned window of one tool download: title line, gradient bar and the two figure lines,
// refreshed every 300 ms from the download's task, and a close button that cancels. A top-level
// window owned by pOwner, which is told WM_DESK_DOWNLOADED; it deletes itself once closed, while
// the task it started lives on until its worker has ended.
//
// Controls carry object names for lookup: "title", "speed", "size", "cancel".
class CDownToolDlg : public QDialog, public CDeskMessageReceiver {
    Q_OBJECT

public:
    // strAppDir is the program directory, ending with "/"; strCodePage that of jovra.ini.
    explicit CDownToolDlg(QWidget* pOwner, UserPrompts& prompts, const QString& strAppDir,
                          const QString& strCodePage);
    ~CDownToolDlg() override;

    // Copies what it needs of the record and starts the download; once per window.
    void StartDownload(const CGameTool& tool);

    // The running download, for whoever else watches it; none before StartDownload.
    std::shared_ptr<const CToolDownloadTask> Task() const { return m_pTask; }

    qintptr OnDeskMessage(int nMessage, qintptr wParam, qintptr lParam) override;

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    QLabel* AddLabel(const QString& strName, const QString& strText, const QRect& rc);
    void PlaceNextToOwner(QWidget* pOwner);
    void RefreshFigures();
    void CancelDownload();

    UserPrompts& m_prompts;
    const QString m_strAppDir;
    const QString m_strCodePage;
    const QImage m_imgBackground;
    QLabel* m_pTitle;
    QLabel* m_pSpeed;
    QLabel* m_pSize;
    PngButton* m_pCancel;
    QBasicTimer m_timerRefresh;
    std::shared_ptr<CToolDownloadTask> m_pTask;
};

#include "update/UpdateDlg.h"

#include "common/net/DownloadShare.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFont.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int UPDATER_ICON_IMAGE = 128;
constexpr QSize WINDOW_SIZE(320, 96);

} // namespace

CUpdateDlg::CUpdateDlg(CUpdateContext context, QWidget* pParent)
    : QDialog(pParent), m_task(std::move(context)), m_pProgress(new QProgressBar(this)),
      m_pStatus(new QLabel(this)), m_pCancel(new QPushButton(QStringLiteral("取消(&C)"), this)) {
    setWindowTitle(QStringLiteral("Update"));
    // A window of its own, with a taskbar button and a close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(SkinFont());
    setFixedSize(WINDOW_SIZE);

    // The status names the version the server announced.
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    auto* pLine = new QFrame(this);
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    m_pCancel->setAutoDefault(false);
    m_pCancel->hide();
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pProgress);
    pLayout->addWidget(m_pStatus);
    pLayout->addWidget(pLine);

    connect(&m_task, &CUpdateTask::StatusChanged, this, &CUpdateDlg::SetStatusText);
    connect(&m_task, &CUpdateTask::ProgressChanged, this, [this](qint64 nDone, qint64 nTotal) {
        SetDownloadProgress(int(DownloadShare(nDone, nTotal, 100)));
    });
    connect(&m_task, &CUpdateTask::finished, this, [this](const CTaskResult& result) {
        if (!result.Ok())
            return;
        repaint();
        close();
    });
}

CUpdateDlg::~CUpdateDlg() {
    // While the window is still whole, for the worker's last queued calls.
    m_task.Stop();
}

void CUpdateDlg::InitDialog() {
    setWindowIcon(QIcon(QPixmap::fromImage(LoadPngResource(UPDATER_ICON_IMAGE))));
    m_task.Start();
}

void CUpdateDlg::SetStatusText(const QString& strText) {
    m_pStatus->setText(strText);
}

void CUpdateDlg::SetDownloadProgress(int nPercent) {
    m_pProgress->setValue(nPercent);
}

void CUpdateDlg::done(int nResult) {
    // The close box, Escape and reject all end up here, so this one call covers each of these ways
    // out. After a successful update close() comes here too, when the work is already over.
    m_task.Cancel();
    QDialog::done(nResult);
}

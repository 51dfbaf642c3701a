#include "desk/download/CDownToolDlg.h"

#include "desk/download/ProgressBar.h"
#include "desk/download/ToolDownloadTask.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFrame.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int BACKGROUND_PNG = 157;
constexpr int CLOSE_PNG = 131;
constexpr QSize WINDOW_SIZE(360, 200);
constexpr QRect PROGRESS_RECT(QPoint(25, 70), PROGRESS_BAR_SIZE);
// The figures follow the download at this pace, however often it reports.
constexpr int FIGURES_REFRESH_MS = 300;
// Left of the position centred on the owner.
constexpr int OWNER_OFFSET_X = -40;

// The template's 8-point font at 96 dots per inch, in pixels like the rest of the skin.
constexpr int FONT_PIXEL_SIZE = 11;

const QString TITLE_PREFIX = QStringLiteral("正在下载：   ");
const QString TEXT_WORKER_FAILED = QStringLiteral("下载失败：无法开始下载");

} // namespace

CDownToolDlg::CDownToolDlg(QWidget* pOwner, UserPrompts& prompts, const QString& strAppDir,
                           const QString& strCodePage, const QString& strPackageKey,
                           const QString& strWineProgram)
    : QDialog(pOwner), m_prompts(prompts), m_strAppDir(strAppDir), m_strCodePage(strCodePage),
      m_strPackageKey(strPackageKey), m_strWineProgram(strWineProgram),
      m_imgBackground(LoadPngResource(BACKGROUND_PNG)), m_pCancel(new PngButton(this)) {
    // The window must be created with new, because closing it leads to its deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    // The paint handler covers the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font = this->font();
    font.setPixelSize(FONT_PIXEL_SIZE);
    setFont(font);
    setFixedSize(WINDOW_SIZE);
    new CSkinFrame(this);
    PlaceNextToOwner(pOwner);

    m_pCancel->setObjectName(QStringLiteral("cancel"));
    SetButtonImage(LoadPngResource(CLOSE_PNG), *m_pCancel);
    m_pCancel->setGeometry(335, 8, 20, 20);
    connect(m_pCancel, &PngButton::clicked, this, &CDownToolDlg::CancelDownload);

    m_pTitle = AddLabel(QStringLiteral("title"), {}, QRect(28, 8, 150, 20));
    QPalette titlePalette = m_pTitle->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_pTitle->setPalette(titlePalette);
    // Hidden until StartDownload knows the tool's title.
    m_pTitle->hide();

    // Both figure lines hold sample values until the first ShowFigures call replaces them.
    m_pSpeed = AddLabel(QStringLiteral("speed"), QStringLiteral("速度：100 KB/S   已完成 15%"),
                        QRect(28, 120, 260, 20));
    m_pSize = AddLabel(QStringLiteral("size"), QStringLiteral("文件大小：25,345KB  已下载3,567KB"),
                       QRect(28, 142, 260, 20));
    for (QLabel* pFigures : {m_pSpeed, m_pSize}) {
        QPalette palette = pFigures->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, QColor(10, 10, 10));
        pFigures->setPalette(palette);
        // Without the fill a label paints no ground of its own, and the skin would show through
        // instead of the white set above.
        pFigures->setAutoFillBackground(true);
    }
}

CDownToolDlg::~CDownToolDlg() {
    // Also runs after a download that has finished or was cancelled by the button, so Cancel must
    // bear a late or repeated call.
    if (m_pTask)
        m_pTask->Cancel();
}

QLabel* CDownToolDlg::AddLabel(const QString& strName, const QString& strText, const QRect& rc) {
    auto* pLabel = new QLabel(strText, this);
    pLabel->setObjectName(strName);
    // The tool's title and the failures come from the server.
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setGeometry(rc);
    // Static texts let the pointer through, so the title line drags the window like the band.
    pLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    return pLabel;
}

void CDownToolDlg::PlaceNextToOwner(QWidget* pOwner) {
    QRect rcAround;
    if (pOwner)
        rcAround = pOwner->window()->frameGeometry();
    else if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        rcAround = pScreen->availableGeometry();
    // An owner of 1000 × 700 at (100, 100) gives (100 + 320, 100 + 250) = (420, 350); the offset
    // then moves the window to (380, 350).
    const QPoint ptCentred =
        rcAround.topLeft() + QPoint((rcAround.width() - WINDOW_SIZE.width()) / 2,
                                    (rcAround.height() - WINDOW_SIZE.height()) / 2);
    move(ptCentred + QPoint(OWNER_OFFSET_X, 0));
}

void CDownToolDlg::StartDownload(const CGameTool& tool) {
    if (m_pTask)
        return;
    CToolDownloadSetup setup;
    setup.m_strAppDir = m_strAppDir;
    setup.m_strCodePage = m_strCodePage;
    setup.m_strPackageKey = m_strPackageKey;
    setup.m_launch = {m_strAppDir, m_strWineProgram};
    setup.m_pPrompts = &m_prompts;
    setup.m_pWindow = this;
    m_pTask = std::make_shared<CToolDownloadTask>(tool, std::move(setup));
    connect(m_pTask.get(), &CToolDownloadTask::TransferStarted, this,
            [this](qint64 nHeld, qint64 nTotal) {
                // The template's figures give way at once; progress waits for the timer.
                m_nHeld = nHeld;
                TakeFigures(nHeld, nTotal);
                ShowFigures();
            });
    connect(m_pTask.get(), &CToolDownloadTask::ProgressChanged, this, &CDownToolDlg::TakeFigures);
    connect(m_pTask.get(), &CToolDownloadTask::ToolInstalled, this, &CDownToolDlg::ToolInstalled);
    connect(m_pTask.get(), &CToolDownloadTask::finished, this, &CDownToolDlg::OnFinished);

    m_pTitle->setText(TITLE_PREFIX + tool.m_strTitle);
    m_pTitle->show();
    m_nStartSecs = QDateTime::currentSecsSinceEpoch();
    m_timerFigures.start(FIGURES_REFRESH_MS, this);
    if (!m_pTask->Start())
        m_pSpeed->setText(TEXT_WORKER_FAILED);
}

// Closing cancels: the worker stops at its next block and the window never hears of it again.
void CDownToolDlg::CancelDownload() {
    if (m_pTask)
        m_pTask->Cancel();
    close();
}

void CDownToolDlg::TakeFigures(qint64 nReceived, qint64 nTotal) {
    m_nReceived = nReceived;
    m_nTotal = nTotal;
    m_bFiguresNew = true;
}

void CDownToolDlg::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() == m_timerFigures.timerId() && m_bFiguresNew)
        ShowFigures();
    QDialog::timerEvent(pEvent);
}

void CDownToolDlg::ShowFigures() {
    m_bFiguresNew = false;
    if (m_bFiguresFinal)
        return;
    m_figures = MakeDownloadFigures(m_nReceived, m_nTotal, m_nHeld,
                                    QDateTime::currentSecsSinceEpoch() - m_nStartSecs);
    m_pSpeed->setText(SpeedText(m_figures));
    m_pSize->setText(SizeText(m_figures));
    repaint(PROGRESS_RECT);
    m_bFiguresFinal = IsDownloadShownComplete(m_figures);
}

void CDownToolDlg::OnFinished(const CTaskResult& result) {
    m_timerFigures.stop();
    if (result.Ok()) {
        close();
        return;
    }
    if (m_bFiguresNew)
        ShowFigures();
    if (result.eOutcome == CTaskResult::Outcome::Failed) {
        m_bFiguresFinal = true;
        m_pSpeed->setText(result.strFailure);
        // The window's first text is a sample: a download that failed early has figures too.
        m_pSize->setText(SizeText(m_figures));
    }
}

// Composed off-screen and copied in one step, so the bar does not flicker.
void CDownToolDlg::paintEvent(QPaintEvent*) {
    QImage imgWindow(size(), QImage::Format_ARGB32_Premultiplied);
    // Black remains wherever the background image is transparent or does not reach;
    // WA_OpaquePaintEvent means Qt clears nothing beforehand.
    imgWindow.fill(Qt::black);
    {
        // The enclosing block ends this painter before imgWindow is itself drawn onto the window.
        QPainter painter(&imgWindow);
        painter.drawImage(0, 0, m_imgBackground);
        painter.drawImage(PROGRESS_RECT, ProgressBarImage(m_figures.m_nPerMille));
    }
    QPainter(this).drawImage(0, 0, imgWindow);
}

// Enter and Esc do nothing in this window.
void CDownToolDlg::keyPressEvent(QKeyEvent* pEvent) {
    // QDialog would reject the dialog on Esc and click its default button on Enter, so these keys
    // are accepted here and not passed on.
    switch (pEvent->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        pEvent->accept();
        return;
    default:
        QDialog::keyPressEvent(pEvent);
    }
}

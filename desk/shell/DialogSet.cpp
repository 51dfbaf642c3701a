#include "desk/shell/DialogSet.h"

#include "desk/settings/UserConfig.h"
#include "desk/skin/DialogUnits.h"
#include "desk/skin/FocusCue.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFont.h"
#include "desk/skin/SkinFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

namespace {

constexpr int SET_BACKGROUND_PNG = 151;
constexpr int SET_OK_PNG = 152;
constexpr int CANCEL_PNG = 153;

// The text of a check box or radio button, which a click on it toggles as one on the control does.
// It shows the control's keyboard focus, which the small control has no room for.
class CButtonText : public QLabel {
public:
    CButtonText(const QString& strText, QAbstractButton* pButton, QWidget* pParent)
        : QLabel(strText, pParent), m_pButton(pButton) {
        pButton->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (m_focusCue.Follow(*pEvent))
            update();
        return QLabel::eventFilter(pWatched, pEvent);
    }
    void paintEvent(QPaintEvent* pEvent) override {
        QLabel::paintEvent(pEvent);
        if (!m_pButton->hasFocus() || !m_focusCue.IsShown())
            return;
        QPainter painter(this);
        DrawFocusCue(painter, *this,
                     QRect(QPoint(0, 0), fontMetrics().size(0, text())).intersected(rect()));
    }
    void mousePressEvent(QMouseEvent* pEvent) override {
        if (m_focusCue.Follow(*pEvent))
            update();
        if (pEvent->button() == Qt::LeftButton)
            m_pButton->setFocus(Qt::MouseFocusReason);
        pEvent->accept();
    }
    void mouseReleaseEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() == Qt::LeftButton && rect().contains(pEvent->position().toPoint()))
            m_pButton->click();
        pEvent->accept();
    }

private:
    QAbstractButton* m_pButton;
    CFocusCue m_focusCue; // the control's
};

} // namespace

CDialogSet::CDialogSet(const QString& strAppDir)
    : m_strAppDir(strAppDir), m_imgBackground(LoadPngResource(SET_BACKGROUND_PNG)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(SkinFont(SKIN_SMALL_TEXT_PIXELS));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    // Not centred: the dialog opens in the top-left corner of the screen.
    setGeometry(0, 0, 340, 330);
    new CSkinFrame(this);

    auto* pExitGroup = new QButtonGroup(this);
    auto* pUpdateGroup = new QButtonGroup(this);
    m_pAutostart = AddCheckBox(QStringLiteral("autostart"), QRect(55, 53, 8, 8));
    AddLabel(QStringLiteral("开机自动运行"), m_pAutostart, QRect(68, 53, 49, 8));
    m_pAutomin = AddCheckBox(QStringLiteral("automin"), QRect(55, 72, 8, 8));
    AddLabel(QStringLiteral("运行工具时自动最小化"), m_pAutomin, QRect(68, 72, 81, 8));
    m_pExitToTray = AddRadio(QStringLiteral("exitToTray"), QRect(55, 108, 10, 10), pExitGroup);
    AddLabel(QStringLiteral("隐藏到托盘"), m_pExitToTray, QRect(69, 108, 41, 8));
    m_pExitProgram = AddRadio(QStringLiteral("exitProgram"), QRect(119, 108, 10, 10), pExitGroup);
    AddLabel(QStringLiteral("退出程序"), m_pExitProgram, QRect(131, 108, 33, 8));
    m_pAutoUpdate = AddRadio(QStringLiteral("autoUpdate"), QRect(55, 145, 10, 10), pUpdateGroup);
    AddLabel(QStringLiteral("自动更新"), m_pAutoUpdate, QRect(68, 146, 33, 8));
    m_pAskUpdate = AddRadio(QStringLiteral("askUpdate"), QRect(119, 146, 10, 10), pUpdateGroup);
    AddLabel(QStringLiteral("提示更新"), m_pAskUpdate, QRect(131, 146, 33, 8));

    PngButton* pOk = AddButton(QStringLiteral("ok"), QRect(53, 176, 28, 14), SET_OK_PNG);
    PngButton* pCancel = AddButton(QStringLiteral("cancel"), QRect(141, 176, 25, 14), CANCEL_PNG);
    connect(pOk, &PngButton::clicked, this, &CDialogSet::OnOk);
    connect(pCancel, &PngButton::clicked, this, &CDialogSet::close);

    ShowStoredSettings();
}

QCheckBox* CDialogSet::AddCheckBox(const QString& strName, const QRect& rcUnits) {
    auto* pBox = new QCheckBox(this);
    pBox->setObjectName(strName);
    pBox->setGeometry(MapDialogRect(rcUnits));
    return pBox;
}

QRadioButton* CDialogSet::AddRadio(const QString& strName, const QRect& rcUnits,
                                   QButtonGroup* pGroup) {
    auto* pRadio = new QRadioButton(this);
    pRadio->setObjectName(strName);
    pRadio->setGeometry(MapDialogRect(rcUnits));
    pGroup->addButton(pRadio);
    return pRadio;
}

void CDialogSet::AddLabel(const QString& strText, QAbstractButton* pButton, const QRect& rcUnits) {
    auto* pLabel = new CButtonText(strText, pButton, this);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLabel->setGeometry(MapDialogRect(rcUnits));
}

PngButton* CDialogSet::AddButton(const QString& strName, const QRect& rcUnits, int nImageId) {
    auto* pButton = new PngButton(this);
    pButton->setObjectName(strName);
    pButton->setGeometry(MapDialogRect(rcUnits));
    SetButtonImage(LoadPngResource(nImageId), *pButton);
    return pButton;
}

// Checks one radio of each pair and leaves it to the group to clear the other: with m_bExitToTray
// false, m_pExitProgram is checked and m_pExitToTray is not.
void CDialogSet::ShowStoredSettings() {
    const CUserSettings settings = ReadUserSettings(m_strAppDir);
    m_pAutostart->setChecked(settings.m_bAutostart);
    m_pAutomin->setChecked(settings.m_bAutomin);
    (settings.m_bExitToTray ? m_pExitToTray : m_pExitProgram)->setChecked(true);
    (settings.m_bAutoUpdate ? m_pAutoUpdate : m_pAskUpdate)->setChecked(true);
}

// Reading one radio of each pair is enough, since ShowStoredSettings leaves one checked and a
// click cannot empty an exclusive group: with m_pAskUpdate checked, m_pAutoUpdate is not, and
// false is saved.
void CDialogSet::OnOk() {
    CUserSettings settings;
    settings.m_bAutostart = m_pAutostart->isChecked();
    settings.m_bAutomin = m_pAutomin->isChecked();
    settings.m_bExitToTray = m_pExitToTray->isChecked();
    settings.m_bAutoUpdate = m_pAutoUpdate->isChecked();
    SaveUserSettings(m_strAppDir, settings);
    close();
}

void CDialogSet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_imgBackground);
}

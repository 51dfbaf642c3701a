/*
 * Asks which problems a tool has and hands the answer over in a global string. The constructor
 * empties g_strFeedback, OnSubmit fills it from the boxes, and AskFeedback reads it once exec()
 * has returned, so the dialog needs no result code.
 */
#include "desk/web/DlgComplain.h"

#include "common/platform/UserPrompts.h"
#include "desk/skin/SkinFont.h"
#include "desk/web/FeedbackText.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

QString g_strFeedback;

namespace {

const QString THANKS_TEXT = QStringLiteral("感谢您的反馈，我们将及时更新数据");
const QString MESSAGE_CAPTION = QStringLiteral("Jovra_desk");

} // namespace

CDlgComplain::CDlgComplain(QWidget* pParent, UserPrompts& prompts)
    : QDialog(pParent), m_prompts(prompts) {
    g_strFeedback.clear();
    setWindowTitle(QStringLiteral("感谢您的反馈"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only its owner waits for it; the program's other windows stay usable.
    setWindowModality(Qt::WindowModal);
    setFont(SkinFont(SKIN_SMALL_TEXT_PIXELS));

    // The layout must exist before the first AddCheckBox, which reaches it through layout().
    auto* pLayout = new QVBoxLayout(this);
    m_pCannotRun = AddCheckBox(QStringLiteral("cannotRun"), QStringLiteral("工具无法运行"));
    m_pNeedsUpdate = AddCheckBox(QStringLiteral("needsUpdate"), QStringLiteral("工具需要更新"));
    m_pVirusAlarm = AddCheckBox(QStringLiteral("virusAlarm"), QStringLiteral("杀毒软件报毒"));
    auto* pSubmit = new QPushButton(QStringLiteral("提交反馈"), this);
    pSubmit->setObjectName(QStringLiteral("submit"));
    // Enter must not submit.
    pSubmit->setAutoDefault(false);
    pLayout->addWidget(pSubmit, 0, Qt::AlignHCenter);
    connect(pSubmit, &QPushButton::clicked, this, &CDlgComplain::OnSubmit);
    // Measured last so that the hint counts every control; the width is at least 200 and the
    // height follows the hint.
    setFixedSize(sizeHint().expandedTo(QSize(200, 0)));
}

QCheckBox* CDlgComplain::AddCheckBox(const QString& strName, const QString& strText) {
    auto* pBox = new QCheckBox(strText, this);
    pBox->setObjectName(strName);
    layout()->addWidget(pBox);
    return pBox;
}

// The braces fill CFeedbackChoice by position, so their order must match its fields. With no box
// ticked the text is empty, and the dialog closes without thanks.
void CDlgComplain::OnSubmit() {
    g_strFeedback = BuildFeedbackText(
        {m_pCannotRun->isChecked(), m_pNeedsUpdate->isChecked(), m_pVirusAlarm->isChecked()});
    if (!g_strFeedback.isEmpty())
        m_prompts.ShowMessageBox(this, THANKS_TEXT, MESSAGE_CAPTION,
                                 {PromptButtons::Ok, PromptIcon::None});
    accept();
}

// Return and Enter are taken before QDialog sees them; other keys, such as Escape, keep their
// usual effect.
void CDlgComplain::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        reject();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

QString AskFeedback(QWidget* pOwner, UserPrompts& prompts) {
    CDlgComplain dlg(pOwner, prompts);
    dlg.exec();
    return g_strFeedback;
}

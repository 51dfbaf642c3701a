#include "common/platform/gui/QtUserPrompts.h"

#include "common/platform/UiThread.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

PromptAnswer AnswerOf(int nButton, PromptButtons buttons) {
    switch (nButton) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    }
    // Reached with NoButton, when no box was shown: YesNo then gives No and OkCancel gives Cancel.
    return DismissAnswer(buttons);
}

// None when the parent has been destroyed or is not a widget; the dialog then opens without a
// parent.
QWidget* WindowOf(const QPointer<QObject>& pParent) {
    return qobject_cast<QWidget*>(pParent.data());
}

} // namespace

PromptAnswer QtUserPrompts::ShowMessageBox(QObject* pParent, const QString& strText,
                                           const QString& strCaption, PromptKind kind) {
    const QPointer<QObject> pOwner(pParent);
    int nButton = QMessageBox::NoButton;
    RunOnUiThread([&] {
        QMessageBox box(IconOf(kind.icon), strCaption, strText, ButtonsOf(kind.buttons),
                        WindowOf(pOwner));
        // Texts may hold what the server sent.
        box.setTextFormat(Qt::PlainText);
        nButton = box.exec();
    });
    return AnswerOf(nButton, kind.buttons);
}

QString QtUserPrompts::AskOpenFileName(QObject* pParent, const QString& strCaption,
                                       const QString& strFolder, const QString& strFilter) {
    const QPointer<QObject> pOwner(pParent);
    QString strPath;
    RunOnUiThread([&] {
        QFileDialog dialog(WindowOf(pOwner), strCaption, strFolder, strFilter);
        // Restricts the choice to a single file that exists.
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            strPath = dialog.selectedFiles().constFirst();
    });
    return strPath;
}

#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QWidget;
class UserPrompts;

// The feedback text the dialog leaves for the main window to send; empty when nothing is to be
// sent.
extern QString g_strFeedback;

// The feedback dialog: three boxes name a tool's problems, and submitting turns the ticked ones
// into g_strFeedback. Closing it any other way leaves the text empty.
//
// Controls carry object names for lookup: "cannotRun", "needsUpdate", "virusAlarm", "submit".
class CDlgComplain : public QDialog {
    Q_OBJECT

public:
    // Clears the feedback text: every opening starts without one.
    CDlgComplain(QWidget* pParent, UserPrompts& prompts);

protected:
    // Enter ends the dialog without submitting.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    QCheckBox* AddCheckBox(const QString& strName, const QString& strText);
    void OnSubmit();

    UserPrompts& m_prompts;
    QCheckBox* m_pCannotRun;
    QCheckBox* m_pNeedsUpdate;
    QCheckBox* m_pVirusAlarm;
};

// Runs the dialog modally over pOwner and returns the feedback text it left.
QString AskFeedback(QWidget* pOwner, UserPrompts& prompts);

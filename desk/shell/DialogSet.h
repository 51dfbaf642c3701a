#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class PngButton;
class QButtonGroup;
class QAbstractButton;
class QCheckBox;
class QRadioButton;

// The settings dialog: edits the four user settings of usercfg.dat. A modeless window of its own,
// with no parent window; it deletes itself when closed. Several may be open at once; the last OK
// wins.
//
// Controls carry object names for lookup: "autostart", "automin", "exitToTray", "exitProgram",
// "autoUpdate", "askUpdate", "ok", "cancel".
class CDialogSet : public QDialog {
    Q_OBJECT

public:
    // strAppDir is the program directory, ending with "/".
    explicit CDialogSet(const QString& strAppDir);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QCheckBox* AddCheckBox(const QString& strName, const QRect& rcUnits);
    QRadioButton* AddRadio(const QString& strName, const QRect& rcUnits, QButtonGroup* pGroup);
    // The text of pButton, which acts as the control.
    void AddLabel(const QString& strText, QAbstractButton* pButton, const QRect& rcUnits);
    PngButton* AddButton(const QString& strName, const QRect& rcUnits, int nImageId);
    void ShowStoredSettings();
    void OnOk();

    QString m_strAppDir;
    QImage m_imgBackground;
    QCheckBox* m_pAutostart;
    QCheckBox* m_pAutomin;
    QRadioButton* m_pExitToTray;
    QRadioButton* m_pExitProgram;
    QRadioButton* m_pAutoUpdate;
    QRadioButton* m_pAskUpdate;
};

#pragma once

#include "desk/catalog/view/TileContext.h"
#include "desk/catalog/view/TileIcon.h"
#include "desk/catalog/view/TileRecord.h"
#include "desk/serverlink/FeedbackReport.h"

#include <QImage>
#include <QWidget>

class PngButton;

// One tile of a tab view: an icon with its title, lit under the mouse, which runs or opens its
// entry on a double-click. Its requests are signals, which its view forwards; a handler may retire
// the tile, which is then deleted later, never while it emits.
class CShowBox : public QWidget, public CTileRecord {
    Q_OBJECT

public:
    static CShowBox* CreateTile(const CTileRecord& record, const CTileContext& context,
                                QWidget* pView);

    // Menu commands and the delete button, by id.
    void OnCommand(int nId);
    // Asks for the game's executable and stores it; true when one was chosen.
    bool SetProgramPath();
    void OpenEntryFolder();
    void ShowEntryIntro();

    // Shows or hides the delete button with the flag.
    void SetShowDelete(bool bShow);
    // nullptr until the button is first shown.
    PngButton* DeleteButton() const { return m_pDeleteButton; }

    // The game and entry a feedback report names.
    CFeedbackSubject FeedbackSubject() const;

    TileIcon m_icon;
    QPoint m_ptPosition;
    bool m_bShowDelete = false;
    bool m_bHover = false;

signals:
    // Before a run or open: the tile's entry or game was clicked.
    void Selected(int nId);
    // A game tile's double-click.
    void OpenGameRequested(int nGameId);
    // Tool tiles only, carrying the tile's record.
    void RunRequested(const CGameTool& entry);
    void DeleteRequested(int nId);
    // The user chose the program of the entry's game; nothing is stored yet.
    void ProgramPathChosen(const CGameTool& entry, const QString& strPath);
    void FeedbackRequested(const CFeedbackSubject& subject);

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    CShowBox(const CTileRecord& record, const CTileContext& context, QWidget* pView);
    void InitTile();

    const CTileContext m_context;
    PngButton* m_pDeleteButton = nullptr;
    QImage m_imgFrame;
};

#pragma once

#include "desk/catalog/view/HandlerDepth.h"
#include "desk/catalog/view/TileContext.h"
#include "desk/catalog/view/TileIcon.h"
#include "desk/catalog/view/TileRecord.h"
#include "desk/serverlink/FeedbackReport.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class PngButton;
class QMenu;

// One tile of a tab view: an icon with its title, lit under the mouse, which runs or opens its
// entry on a double-click. Its requests are signals, which its view forwards; whatever handles
// them, even through a nested event loop, may retire the tile, which is deleted once its handlers
// ended.
class CShowBox : public QWidget, public CTileRecord {
    Q_OBJECT

public:
    static CShowBox* CreateTile(const CTileRecord& record, const CTileContext& context,
                                QWidget* pView);

    // Menu commands and the delete button, by id.
    void OnCommand(int nId);
    // The tile leaves for good: its open menu closes, and it is deleted once its handlers ended.
    void Retire();
    void OpenEntryFolder();
    void ShowEntryIntro();

    // Shows or hides the delete button with the flag.
    void SetShowDelete(bool bShow);
    // nullptr until the button is first shown.
    PngButton* DeleteButton() const { return m_pDeleteButton; }

    // The game and entry a feedback report names.
    CFeedbackSubject FeedbackSubject() const;

    CHandlerDepth m_handlers{*this};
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
    // "设置目录": the program of the entry's game is to be asked for.
    void ProgramPathRequested(const CGameTool& entry);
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
    QPointer<QMenu> m_pMenu; // while the context menu is open
    QImage m_imgFrame;
};

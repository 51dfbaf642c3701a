// Linked into a copy of the desktop beside its own main(): once its main window has been shown
// and start-up has settled, it says so and takes commands on stdin, one a line:
//   (unasked)              ready <VmRSS kB>
//   open <id> <address>    opening <CLOCK_MONOTONIC ns>, then runs a small web popup entry as a
//                          double-click on its tile runs it
//   rss                    rss <VmRSS kB>
// The end of its input ends the process.
#include "bench/ProcessFigures.h"
#include "desk/catalog/CGameTool.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/shell/JovraDlg.h"
#include "desk/web/WebPopupTypes.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Long enough for the start-up work after the first show: views, icons, the server-link run.
constexpr int SETTLE_MS = 2000;

CJovraDlg* MainWindow() {
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* pDlg = qobject_cast<CJovraDlg*>(pWidget))
            return pDlg;
    return nullptr;
}

void Run(const QList<QByteArray>& command) {
    CJovraDlg* pDlg = MainWindow();
    if (command.value(0) == "rss") {
        std::printf("rss %lld\n", StatusKb("VmRSS"));
    } else if (command.value(0) == "open" && command.size() == 3 && pDlg && pDlg->m_pMyView) {
        CGameTool entry;
        entry.m_nId = command[1].toInt();
        entry.m_strTitle = QStringLiteral("攻略 %1").arg(entry.m_nId);
        entry.m_nType = SMALL_WEB_POPUP_TYPE;
        entry.m_strUrl = QString::fromUtf8(command[2]);
        std::printf("opening %lld\n", ClockNs(CLOCK_MONOTONIC));
        std::fflush(stdout);
        emit pDlg->m_pMyView->RunRequested(entry);
    }
    std::fflush(stdout);
}

class CommandReader : public QObject {
public:
    explicit CommandReader(QObject* pParent) : QObject(pParent) {
        auto* pNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(pNotifier, &QSocketNotifier::activated, this, &CommandReader::Read);
        std::printf("ready %lld\n", StatusKb("VmRSS"));
        std::fflush(stdout);
    }

private:
    void Read() {
        char buffer[4096];
        const ssize_t nRead = read(STDIN_FILENO, buffer, sizeof buffer);
        if (nRead <= 0)
            std::_Exit(0);
        m_baInput.append(buffer, nRead);
        for (qsizetype nEnd = m_baInput.indexOf('\n'); nEnd >= 0; nEnd = m_baInput.indexOf('\n')) {
            const QByteArray baLine = m_baInput.left(nEnd);
            m_baInput.remove(0, nEnd + 1);
            Run(baLine.split(' '));
        }
    }

    QByteArray m_baInput;
};

class FirstShowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (m_bShown || pEvent->type() != QEvent::Expose || !pObject->isWindowType() ||
            !static_cast<QWindow*>(pObject)->isExposed())
            return false;
        m_bShown = true;
        QTimer::singleShot(SETTLE_MS, qApp, [] { new CommandReader(qApp); });
        return false;
    }

private:
    bool m_bShown = false;
};

void InstallPopupDeskProbe() {
    qApp->installEventFilter(new FirstShowWatch(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallPopupDeskProbe)

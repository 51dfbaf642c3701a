#include "common/platform/gui/NativeWindowEnd.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

namespace {

struct Watched {
    QPointer<QWidget> m_pWindow;
    std::function<void()> m_fnEnded;
};

// Qt selects the structure events of its top-level windows, so their destruction is reported.
class CDestroyWatch : public QAbstractNativeEventFilter {
public:
    static CDestroyWatch& Instance() {
        static CDestroyWatch* pWatch = [] {
            auto* pNew = new CDestroyWatch;
            qApp->installNativeEventFilter(pNew);
            return pNew;
        }();
        return *pWatch;
    }

    void Watch(QWidget* pWindow, std::function<void()> fnEnded) {
        const WId nId = pWindow->winId();
        m_watched.insert(nId, {pWindow, std::move(fnEnded)});
        // A window that Qt destroys itself is no longer watched.
        QObject::connect(pWindow, &QObject::destroyed, qApp,
                         [this, nId] { m_watched.remove(nId); });
    }

    bool nativeEventFilter(const QByteArray& baType, void* pMessage, qintptr*) override {
        if (baType != "xcb_generic_event_t")
            return false;
        const auto* pEvent = static_cast<const xcb_generic_event_t*>(pMessage);
        if ((pEvent->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* pDestroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(pEvent);
        const auto it = m_watched.find(WId(pDestroy->window));
        if (it == m_watched.end())
            return false;
        Watched watched = std::move(*it);
        m_watched.erase(it);
        if (watched.m_pWindow)
            QMetaObject::invokeMethod(watched.m_pWindow, std::move(watched.m_fnEnded),
                                      Qt::QueuedConnection);
        return false;
    }

private:
    QHash<WId, Watched> m_watched;
};

} // namespace

void WhenNativeWindowDestroyed(QWidget* pWindow, std::function<void()> fnEnded) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        CDestroyWatch::Instance().Watch(pWindow, std::move(fnEnded));
}

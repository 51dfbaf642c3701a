#pragma once

#include "server/console/ConsoleHttp.h"
#include "server/console/ConsoleSettings.h"

#include <QString>

#include <functional>
#include <memory>

// The console's own HTTP(S) listener: Boost.Beast on one event loop of its own, so that operators
// looking at figures take nothing from the report side's loops. Requests are answered one at a
// time on that loop; each phase of a connection has a time limit.
class ConsoleListener {
public:
    using Handler = std::function<ConsoleResponse(const ConsoleRequest&)>;

    // atEnd runs on the loop's thread when Stop ends it.
    ConsoleListener(ConsoleSettings settings, Handler handler, std::function<void()> atEnd = {});
    ~ConsoleListener();

    bool Start(QString& strError);
    void Stop();
    quint16 Port() const;

private:
    struct Loop;
    const ConsoleSettings m_settings;
    const Handler m_handler;
    const std::function<void()> m_atEnd;
    std::unique_ptr<Loop> m_pLoop;
};

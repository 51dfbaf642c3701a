#include "server/listen/EventLoops.h"

#include <boost/asio/executor_work_guard.hpp>

#include <algorithm>

namespace asio = boost::asio;

EventLoops::EventLoops(int nLoops) {
    if (nLoops <= 0)
        nLoops = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < nLoops; ++i)
        m_loops.push_back(std::make_unique<asio::io_context>(1));
}

void EventLoops::Start() {
    for (auto& pLoop : m_loops) {
        m_threads.emplace_back([&loop = *pLoop] {
            const auto work = asio::make_work_guard(loop);
            loop.run();
        });
    }
}

void EventLoops::Stop() {
    for (auto& pLoop : m_loops)
        pLoop->stop();
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

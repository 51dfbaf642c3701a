#pragma once

#include <boost/asio/io_context.hpp>

#include <memory>
#include <thread>
#include <vector>

// One event loop a thread, a thread a core, each with its own io_context. Every connection lives
// on one loop, so its handlers never run at the same time.
class EventLoops {
public:
    explicit EventLoops(int nLoops); // 0: one a core
    ~EventLoops() { Stop(); }
    EventLoops(const EventLoops&) = delete;
    EventLoops& operator=(const EventLoops&) = delete;

    void Start();
    // Stops every loop and waits for its thread; handlers not run yet are dropped with their loop.
    void Stop();
    size_t Count() const { return m_loops.size(); }
    boost::asio::io_context& At(size_t nIndex) { return *m_loops[nIndex]; }

private:
    std::vector<std::unique_ptr<boost::asio::io_context>> m_loops;
    std::vector<std::thread> m_threads;
};

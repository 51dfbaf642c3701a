#include "server/listen/EventLoops.h"

#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A write to a peer that went, made as sendfile() makes it (without MSG_NOSIGNAL), fails on the
// loop; the process, which does not ignore SIGPIPE, goes on.
TEST(EventLoopsTest, AWriteToAPeerThatWentFailsWithoutEndingTheProcess) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    close(fds[1]);
    EventLoops loops(2);
    loops.Start();
    std::promise<int> written;
    boost::asio::post(loops.At(1), [&] {
        const ssize_t n = ::write(fds[0], "x", 1);
        written.set_value(n < 0 ? errno : 0);
    });
    EXPECT_EQ(written.get_future().get(), EPIPE);
    loops.Stop();
    close(fds[0]);
}

} // namespace

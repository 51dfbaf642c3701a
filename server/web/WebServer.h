#pragma once

#include <httplib.h>

// The loading page's query carries a whole address, often with a "?" of its own, which this
// cpp-httplib refuses as a bad request line. Every "?" after the first is read as "%3F"; handlers
// find the request line's target as it came in Request::target. One request a connection.
// Handlers see a Range header but no parsed ranges: this cpp-httplib would cut any body to them,
// a 200 as well, so the file responses apply ranges themselves.
class WebServer : public httplib::Server {
private:
    bool process_and_close_socket(socket_t sock) override;
};

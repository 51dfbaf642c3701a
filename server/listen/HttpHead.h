#pragma once

#include "server/listen/HttpExchange.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

using HttpHeadParser = boost::beast::http::request_parser<boost::beast::http::empty_body>;

// A parser for one request head of at most nMaxHeaderBytes, with no body.
void LimitHttpParser(HttpHeadParser& parser, size_t nMaxHeaderBytes);
// The request a parser has read whole.
HttpRequest HttpRequestOf(const HttpHeadParser& parser, const QString& strPeer);

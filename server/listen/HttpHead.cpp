#include "server/listen/HttpHead.h"

void LimitHttpParser(HttpHeadParser& parser, size_t nMaxHeaderBytes) {
    parser.header_limit(std::uint32_t(nMaxHeaderBytes));
    parser.body_limit(0);
}

HttpRequest HttpRequestOf(const HttpHeadParser& parser, const QString& strPeer) {
    const auto& message = parser.get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message)
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.strPeer = strPeer;
    return request;
}

#include "server/listen/HttpExchange.h"

#include <boost/beast/core/string.hpp>

const std::string* HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (boost::beast::iequals(key, boost::beast::string_view(name.data(), name.size())))
            return &value;
    }
    return nullptr;
}

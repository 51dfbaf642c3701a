#include "server/web/ByteRange.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

std::optional<qint64> Number(std::string_view text) {
    qint64 nValue = 0;
    const auto [pEnd, eError] = std::from_chars(text.data(), text.data() + text.size(), nValue);
    if (text.empty() || eError != std::errc() || pEnd != text.data() + text.size() || nValue < 0)
        return std::nullopt;
    return nValue;
}

} // namespace

ByteRange ParseByteRange(const std::string& header, qint64 nSize) {
    constexpr std::string_view kUnit = "bytes=";
    const std::string_view value(header);
    const size_t nDash = value.find('-');
    if (!value.starts_with(kUnit) || nDash == std::string_view::npos ||
        value.find(',') != std::string_view::npos)
        return {};
    const std::string_view first = value.substr(kUnit.size(), nDash - kUnit.size());
    const std::string_view last = value.substr(nDash + 1);
    if (first.empty()) {
        const std::optional<qint64> nSuffix = Number(last);
        if (!nSuffix)
            return {};
        if (*nSuffix == 0 || nSize == 0)
            return {ByteRange::Kind::Unsatisfiable};
        return {ByteRange::Kind::Part, qMax<qint64>(0, nSize - *nSuffix), nSize - 1};
    }
    const std::optional<qint64> nFirst = Number(first);
    const std::optional<qint64> nLast =
        last.empty() ? std::optional<qint64>(nSize - 1) : Number(last);
    if (!nFirst || !nLast || (!last.empty() && *nLast < *nFirst))
        return {};
    if (*nFirst >= nSize)
        return {ByteRange::Kind::Unsatisfiable};
    return {ByteRange::Kind::Part, *nFirst, qMin(*nLast, nSize - 1)};
}

#include "common/platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <string>
#include <utility>

namespace {

// Length of the UTF-8 sequence that starts with nLead.
int Utf8SequenceLength(unsigned char nLead) {
    if (nLead >= 0xF0)
        return 4;
    if (nLead >= 0xE0)
        return 3;
    if (nLead >= 0xC0)
        return 2;
    return 1;
}

// Converts input in one go, writing "?" for what cannot be converted. fnSkip tells how many input
// bytes make up the character that failed.
// Each thread keeps its converters: opening one takes glibc's converter lock and a module lookup,
// which the report server would pay for every request.
class Converters {
public:
    ~Converters() {
        for (const auto& [names, converter] : m_open)
            iconv_close(converter);
    }
    // In its initial state; iconv_t(-1) when there is no such conversion.
    iconv_t Get(const char* pszTo, const char* pszFrom) {
        const std::pair<std::string, std::string> names(pszTo, pszFrom);
        auto it = m_open.find(names);
        if (it == m_open.end()) {
            const iconv_t converter = iconv_open(pszTo, pszFrom);
            if (converter == iconv_t(-1))
                return converter;
            it = m_open.emplace(names, converter).first;
        }
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> m_open;
};

template <class Skip>
QByteArray Convert(const QByteArray& input, const char* pszTo, const char* pszFrom, Skip fnSkip) {
    thread_local Converters converters;
    const iconv_t converter = converters.Get(pszTo, pszFrom);
    if (converter == iconv_t(-1))
        return {};
    QByteArray output;
    char buffer[4096];
    char* pIn = const_cast<char*>(input.constData());
    size_t nInLeft = size_t(input.size());
    bool bFlushed = false;
    while (!bFlushed) {
        char* pOut = buffer;
        size_t nOutLeft = sizeof buffer;
        // A final call without input ends a shifted state.
        const bool bFlushing = nInLeft == 0;
        const size_t nResult = bFlushing ? iconv(converter, nullptr, nullptr, &pOut, &nOutLeft)
                                         : iconv(converter, &pIn, &nInLeft, &pOut, &nOutLeft);
        output.append(buffer, pOut - buffer);
        if (nResult != size_t(-1)) {
            bFlushed = bFlushing;
        } else if (errno == EILSEQ || errno == EINVAL) {
            // EINVAL: the input ends inside a character.
            const size_t nSkip =
                std::min<size_t>(fnSkip(static_cast<unsigned char>(*pIn)), nInLeft);
            output.append('?');
            pIn += nSkip;
            nInLeft -= nSkip;
        } else if (errno != E2BIG) {
            break;
        }
    }
    return output;
}

} // namespace

QByteArray ToCodePage(const QString& strText, const QString& strCodePage) {
    return Convert(strText.toUtf8(), strCodePage.toLatin1().constData(), "UTF-8",
                   Utf8SequenceLength);
}

QString FromCodePage(const QByteArray& bytes, const QString& strCodePage) {
    // The code page's own length rules are unknown here, so one bad byte at a time is dropped.
    const QByteArray utf8 = Convert(bytes, "UTF-8", strCodePage.toLatin1().constData(),
                                    [](unsigned char) { return 1; });
    return QString::fromUtf8(utf8);
}

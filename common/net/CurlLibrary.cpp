#include "common/net/CurlLibrary.h"

#include <QLibrary>

namespace {

struct LoadedCurl {
    LoadedCurl() {
        QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load())
            return;
        bool bResolved = true;
#define JOVRA_CURL_RESOLVE(name)                                                                   \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve("curl_" #name));   \
    bResolved = bResolved && functions.name;
        JOVRA_CURL_FUNCTIONS(JOVRA_CURL_RESOLVE)
#undef JOVRA_CURL_RESOLVE
        // The library stays loaded for the life of the process.
        bReady = bResolved && functions.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }

    ~LoadedCurl() {
        if (bReady)
            functions.global_cleanup();
    }

    CurlLibrary functions;
    bool bReady = false;
};

} // namespace

const CurlLibrary* Curl() {
    // A function-local static: loaded and initialised exactly once even when the first transfers
    // start on several threads together.
    static const LoadedCurl loaded;
    return loaded.bReady ? &loaded.functions : nullptr;
}

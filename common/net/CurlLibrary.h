#pragma once

#include <curl/curl.h>

// The libcurl functions in use, named as libcurl names them without the "curl_" prefix.
#define JOVRA_CURL_FUNCTIONS(X)                                                                    \
    X(global_init)                                                                                 \
    X(global_cleanup)                                                                              \
    X(easy_init)                                                                                   \
    X(easy_cleanup)                                                                                \
    X(easy_setopt)                                                                                 \
    X(easy_getinfo)                                                                                \
    X(easy_header)                                                                                 \
    X(easy_strerror)                                                                               \
    X(multi_init)                                                                                  \
    X(multi_cleanup)                                                                               \
    X(multi_add_handle)                                                                            \
    X(multi_remove_handle)                                                                         \
    X(multi_perform)                                                                               \
    X(multi_poll)                                                                                  \
    X(multi_wakeup)                                                                                \
    X(multi_info_read)                                                                             \
    X(multi_strerror)                                                                              \
    X(slist_append)                                                                                \
    X(slist_free_all)                                                                              \
    X(getdate)

// libcurl is loaded with the first transfer, not with the program: it and the twenty libraries it
// pulls in (TLS, Kerberos, LDAP, SSH, …) took a fifth of the desktop's start-up, and a start
// rarely downloads anything before its window is up.
struct CurlLibrary {
#define JOVRA_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
    JOVRA_CURL_FUNCTIONS(JOVRA_CURL_MEMBER)
#undef JOVRA_CURL_MEMBER
};

// libcurl loaded and initialised once, from whichever thread asks first; nullptr when it cannot
// be loaded or initialised.
const CurlLibrary* Curl();

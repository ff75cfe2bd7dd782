// libcurl is opened on the first transfer rather than with the program: it
// brings some twenty libraries (TLS, Kerberos, LDAP, SSH...) that the start of
// the window does not need. These are the few entry points the library uses,
// each forwarding to libcurl's own.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <dlfcn.h>

namespace {

struct Curl {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    template <typename Fn> Fn get(const char* name) const
    {
        return lib ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
    }
    decltype(&::curl_global_init) globalInit = get<decltype(&::curl_global_init)>("curl_global_init");
    decltype(&::curl_easy_init) easyInit = get<decltype(&::curl_easy_init)>("curl_easy_init");
    decltype(&::curl_easy_cleanup) easyCleanup = get<decltype(&::curl_easy_cleanup)>("curl_easy_cleanup");
    decltype(&::curl_easy_perform) easyPerform = get<decltype(&::curl_easy_perform)>("curl_easy_perform");
    decltype(&::curl_easy_pause) easyPause = get<decltype(&::curl_easy_pause)>("curl_easy_pause");
    decltype(&::curl_easy_setopt) easySetopt = get<decltype(&::curl_easy_setopt)>("curl_easy_setopt");
    decltype(&::curl_easy_getinfo) easyGetinfo = get<decltype(&::curl_easy_getinfo)>("curl_easy_getinfo");
    decltype(&::curl_easy_strerror) easyStrerror = get<decltype(&::curl_easy_strerror)>("curl_easy_strerror");
    decltype(&::curl_slist_append) slistAppend = get<decltype(&::curl_slist_append)>("curl_slist_append");
    decltype(&::curl_slist_free_all) slistFreeAll = get<decltype(&::curl_slist_free_all)>("curl_slist_free_all");
};

const Curl& curl()
{
    static const Curl c;
    return c;
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags) { return curl().globalInit ? curl().globalInit(flags) : CURLE_FAILED_INIT; }

CURL* curl_easy_init(void) { return curl().easyInit ? curl().easyInit() : nullptr; }

void curl_easy_cleanup(CURL* handle)
{
    if (curl().easyCleanup)
        curl().easyCleanup(handle);
}

CURLcode curl_easy_perform(CURL* handle) { return curl().easyPerform ? curl().easyPerform(handle) : CURLE_FAILED_INIT; }

CURLcode curl_easy_pause(CURL* handle, int bitmask)
{
    return curl().easyPause ? curl().easyPause(handle, bitmask) : CURLE_FAILED_INIT;
}

// The one argument after the option is a long, an object or function pointer,
// or a curl_off_t, by the option's number range.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    if (!curl().easySetopt)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode r;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        r = curl().easySetopt(handle, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        r = curl().easySetopt(handle, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        r = curl().easySetopt(handle, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        r = curl().easySetopt(handle, option, va_arg(ap, curl_off_t));
    else
        r = curl().easySetopt(handle, option, va_arg(ap, void*));
    va_end(ap);
    return r;
}

// Every answer is written through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    if (!curl().easyGetinfo)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    void* out = va_arg(ap, void*);
    va_end(ap);
    return curl().easyGetinfo(handle, info, out);
}

const char* curl_easy_strerror(CURLcode code)
{
    return curl().easyStrerror ? curl().easyStrerror(code) : "libcurl could not be opened";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    return curl().slistAppend ? curl().slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    if (curl().slistFreeAll)
        curl().slistFreeAll(list);
}

} // extern "C"

// netlib.cpp: the transfer library (libcurl), loaded on its first use.
//
// The program is not linked with libcurl: the library and the seventeen it
// needs in turn (TLS, Kerberos, LDAP, SSH, ...) were loaded, relocated and
// initialized by every run, about 8 ms of a run's start (a one-page document
// takes 40 ms in all), although most runs never open a network address. The
// functions the program calls are defined here under their own names; the
// first call of any of them loads the library (once, for every thread) and
// each then calls the library's function of that name.
//
// Where the library cannot be loaded, each function answers as libcurl does
// when it cannot do the work: no handle (curl_easy_init, curl_url,
// curl_slist_append, the escapes), CURLE_FAILED_INIT or CURLUE_OUT_OF_MEMORY
// from the calls that return a code, nothing from the ones that free, and
// curl_easy_strerror a text that names the library. Callers already handle
// these answers.
#define CURL_DISABLE_TYPECHECK  // the option setter is defined here, not only called
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

constexpr const char* kLibrary = "libcurl.so.4";

struct netlib {
	CURLcode (*global_init)(long) = nullptr;
	CURL* (*easy_init)() = nullptr;
	CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
	CURLcode (*easy_perform)(CURL*) = nullptr;
	CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
	void (*easy_cleanup)(CURL*) = nullptr;
	void (*easy_reset)(CURL*) = nullptr;
	const char* (*easy_strerror)(CURLcode) = nullptr;
	char* (*easy_escape)(CURL*, const char*, int) = nullptr;
	char* (*easy_unescape)(CURL*, const char*, int, int*) = nullptr;
	void (*free)(void*) = nullptr;
	curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
	void (*slist_free_all)(curl_slist*) = nullptr;
	CURLU* (*url)() = nullptr;
	void (*url_cleanup)(CURLU*) = nullptr;
	CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
	CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int) = nullptr;
	bool loaded = false;
};

template <typename F>
bool take(void* handle, const char* name, F& f)
{
	f = reinterpret_cast<F>(dlsym(handle, name));
	return f != nullptr;
}

// The library's functions, all or none: a library that lacks one of them is
// not used at all. The handle stays open until the process ends.
const netlib& lib()
{
	static netlib l;
	static std::once_flag once;
	std::call_once(once, [] {
		void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
		if (!h)
			return;
		netlib n;
		n.loaded = take(h, "curl_global_init", n.global_init) && take(h, "curl_easy_init", n.easy_init) &&
			take(h, "curl_easy_setopt", n.easy_setopt) && take(h, "curl_easy_perform", n.easy_perform) &&
			take(h, "curl_easy_getinfo", n.easy_getinfo) && take(h, "curl_easy_cleanup", n.easy_cleanup) &&
			take(h, "curl_easy_reset", n.easy_reset) && take(h, "curl_easy_strerror", n.easy_strerror) &&
			take(h, "curl_easy_escape", n.easy_escape) && take(h, "curl_easy_unescape", n.easy_unescape) &&
			take(h, "curl_free", n.free) && take(h, "curl_slist_append", n.slist_append) &&
			take(h, "curl_slist_free_all", n.slist_free_all) && take(h, "curl_url", n.url) &&
			take(h, "curl_url_cleanup", n.url_cleanup) && take(h, "curl_url_set", n.url_set) &&
			take(h, "curl_url_get", n.url_get);
		if (n.loaded)
			l = n;
	});
	return l;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
	return lib().loaded ? lib().global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init()
{
	return lib().loaded ? lib().easy_init() : nullptr;
}

// The two variadic calls are declared by curl.h with an enum as their last
// named parameter, which C++ (unlike C, libcurl's language) calls undefined
// for va_start; the enum is passed as the int it promotes to, and the System V
// va_start finds the values after it by the count of named parameters alone.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The one value after the option has the type the option's number range
// gives it (curl.h, CURLOPTTYPE_*), as libcurl reads it.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
	if (!lib().loaded)
		return CURLE_FAILED_INIT;
	va_list ap;
	va_start(ap, option);
	CURLcode rc;
	if (option < CURLOPTTYPE_OBJECTPOINT)
		rc = lib().easy_setopt(curl, option, va_arg(ap, long));
	else if (option < CURLOPTTYPE_FUNCTIONPOINT)
		rc = lib().easy_setopt(curl, option, va_arg(ap, void*));
	else if (option < CURLOPTTYPE_OFF_T)
		rc = lib().easy_setopt(curl, option, va_arg(ap, void (*)()));
	else if (option < CURLOPTTYPE_BLOB)
		rc = lib().easy_setopt(curl, option, va_arg(ap, curl_off_t));
	else
		rc = lib().easy_setopt(curl, option, va_arg(ap, void*));
	va_end(ap);
	return rc;
}

CURLcode curl_easy_perform(CURL* curl)
{
	return lib().loaded ? lib().easy_perform(curl) : CURLE_FAILED_INIT;
}

// Every piece of information is written through the one pointer given.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
	if (!lib().loaded)
		return CURLE_FAILED_INIT;
	va_list ap;
	va_start(ap, info);
	void* out = va_arg(ap, void*);
	va_end(ap);
	return lib().easy_getinfo(curl, info, out);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

void curl_easy_cleanup(CURL* curl)
{
	if (lib().loaded)
		lib().easy_cleanup(curl);
}

void curl_easy_reset(CURL* curl)
{
	if (lib().loaded)
		lib().easy_reset(curl);
}

const char* curl_easy_strerror(CURLcode code)
{
	return lib().loaded ? lib().easy_strerror(code) : "the transfer library libcurl.so.4 could not be loaded";
}

char* curl_easy_escape(CURL* curl, const char* text, int length)
{
	return lib().loaded ? lib().easy_escape(curl, text, length) : nullptr;
}

char* curl_easy_unescape(CURL* curl, const char* text, int length, int* outlength)
{
	return lib().loaded ? lib().easy_unescape(curl, text, length, outlength) : nullptr;
}

void curl_free(void* p)
{
	if (lib().loaded)
		lib().free(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
	return lib().loaded ? lib().slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
	if (lib().loaded)
		lib().slist_free_all(list);
}

CURLU* curl_url()
{
	return lib().loaded ? lib().url() : nullptr;
}

void curl_url_cleanup(CURLU* handle)
{
	if (lib().loaded)
		lib().url_cleanup(handle);
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags)
{
	return lib().loaded ? lib().url_set(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags)
{
	return lib().loaded ? lib().url_get(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

}  // extern "C"

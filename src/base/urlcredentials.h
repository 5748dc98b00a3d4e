#pragma once
// The stored form of a URL with credentials: the password between the first
// ":" after "//" and the next "@" is scrambled (the text cipher with its URL
// shift) and written in Base64; the rest of the URL stays as it is. Stored
// forms are what link tags, download jobs, logs and results carry; only a
// request that is sent uses the plain password.
//
// Two stored forms of one URL differ (the cipher mixes in a random base
// value) and both give the same plain URL back. A URL without "//", without a
// ":" after it, or without "@" after that colon, is its own stored form.
//
// Threads: decrypt keeps no state and may run on worker threads; crypt draws
// a random base value and belongs to the main thread.

#include "base/cstring.h"

namespace url_credentials {

// Finds the password of url: [from, to) between the colon and the "@";
// false when there is none.
bool password_range(const std::string& url, size_t& from, size_t& to);

// The stored form of a plain URL.
cstring crypt(const cstring& url);

// The plain URL of a stored form.
cstring decrypt(const cstring& url);

}  // namespace url_credentials

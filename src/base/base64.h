#pragma once
// Base64 (RFC 4648, section 4): the standard alphabet with "=" padding and no
// line breaks. Used for images embedded in exported text, action texts in
// frame-policy and table attribute tags, stored URL credentials, options and
// the script functions. The MD5 digest lives in base/md5.h.
//
// Decoding is lenient by design and reports nothing: white space is not
// skipped, a byte outside the alphabet counts as all bits set and corrupts the
// bytes it contributes to, a "=" in the third or fourth place of a group ends
// the decoding, and a final group of one to three characters without padding
// still yields its bytes.
//
// Threads: no shared state besides the constant tables.

#include <string>

// The Base64 text of in_len bytes; empty for no bytes (or a null pointer).
std::string Base64Encode(const unsigned char* bytes_to_encode, unsigned int in_len);

// Decodes the first len characters of sString. Returns a new array that the
// caller frees with delete[]; it has room for len bytes and one more, and the
// byte after the decoded ones is zero, so the result may be read as a C text
// up to its first zero byte. len becomes the number of decoded bytes. A null
// sString decodes as an empty text. Never returns null: a failed allocation
// ends the program as any failed new does.
unsigned char* Base64Decode(const unsigned char* sString, unsigned int& len);

#pragma once
// MD5 message digest (RFC 1321) with an incremental interface: md5_init, then
// md5_append any number of times with chunks of any size, then md5_finish.
// The state is a plain value owned by the caller; nothing is allocated and no
// call fails. The digest is the 16 bytes of A, B, C and D, each least
// significant byte first; text forms (hex digits) are made by the callers.
//
// Threads: no shared state; one state belongs to one thread at a time.

#include <cstdint>

struct md5_state_s {
	uint32_t count[2];      // message length in bits, low word first
	uint32_t abcd[4];       // the digest buffer A, B, C, D
	unsigned char buf[64];  // the partial input block
};

// Starts a new digest: bit count 0, A to D at their initial values.
void md5_init(md5_state_s* pms);

// Adds nbytes bytes of data; a count of 0 or less (or null data) adds nothing.
void md5_append(md5_state_s* pms, const void* data, int nbytes);

// Pads the message, appends its bit length and writes the 16 digest bytes. The
// state is spent afterwards; call md5_init before using it again.
void md5_finish(md5_state_s* pms, unsigned char digest[16]);

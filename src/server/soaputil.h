#pragma once
// Helpers of the publishing-server SOAP client: the Base64 codec of its
// attachments (with the line breaks of MIME parts), the attachment ids, the
// code-point encoder of its string reader and the log lines of failed calls.
//
// Failure: none of these reports an error; the codec decodes leniently as
// base/base64.h does.
//
// Threads: the attachment id counter is process-wide and guarded by its own
// mutex; getSerial hands out a copy of the new id. Everything else has no
// shared state.

#include "base/basetypes.h"
#include "base/cstring.h"

namespace soaputil {

class Base64 {
public:
	// The Base64 text of the first len bytes of sString (standard alphabet,
	// "=" padding), closed by a NUL, in a new array the caller frees with
	// delete[]. With chunkAfter above 0, CR LF is written before an output
	// character whenever the characters written so far (line breaks
	// included) leave chunkAfter - 1 when divided by chunkAfter: with 76 the
	// first line holds 75 characters, each further full one 74. len becomes
	// the number of characters written plus one for the NUL.
	static char* encode(const char* sString, unsigned int& len, int chunkAfter);
	// Decodes the first len characters of sString in groups of four; with
	// chunkSafe, CR and LF are skipped where a group begins. A last group of
	// one character gives no byte; an "=" in the third or fourth place ends
	// the decoding. Returns a new array (delete[]) of at least len + 1 bytes
	// whose decoded bytes are followed by a NUL; len becomes the number of
	// decoded bytes. isString only promises that NUL.
	static unsigned char* decode(const char* sString, unsigned int& len, bool isString, bool chunkSafe);
	// The size estimate of an encoding: 0 for no bytes, else 4 * originLen / 3
	// plus, with chunkAfter above 0, two for every chunkAfter of that.
	static unsigned int base64len(unsigned int originLen, int chunkAfter);
};

// The 36 digits of the attachment ids, the first standing for 0.
extern const char kSerialChars[];
constexpr int kSerialLength = 32;

// The next attachment id: a 32-digit base-36 counter, seeded once per process
// from the clock, counted up by one before every id.
cstring getSerial();
// One step of the id counter: the last digit below 35 goes up by one and
// every digit right of it becomes 0; all 35 turn into all 0.
void serial_count_up(int (&digits)[kSerialLength]);

// Encodes a code point as UTF-8 into dest (at least four bytes) and a NUL:
// codes up to 0x7F (negative ones too) give their low byte, codes up to 0xFFFE
// two or three bytes, any larger code U+FFFD. bytesWritten receives the count
// when given.
void uint16_to_utf8(SInt64 code, char* dest, UInt16* bytesWritten = nullptr);

// The printf-style log function of a client.
typedef void (*ErrFunc)(const char* format, ...);

// The text of a SOAP error code in the client's log lines ("SOAP_EOF:
// Unexpected end ..."); "Unknown SOAP error" for codes without a text.
const char* log_error_text(int code);

// Logs a failed call of the operation caller (its log name): for a code other
// than 0 the line "\t<caller> : SOAP error <code> (<text>)", for -1 with an
// end-of-input message followed by "\t<caller> : <message>"; then, without a
// response, "\t<caller> : No response from server '<server>'". Without errfunc
// nothing is written and the result is 0; else the result is errnum.
int log_error(ErrFunc errfunc, const char* server, const char* caller, int errnum, int hasResponse,
	const char* eofMessage);

}  // namespace soaputil

// Helpers of the publishing-server SOAP client.

#include "server/soaputil.h"

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "base/base64.h"
#include "base/textconv.h"

namespace soaputil {

// --- Base64 ---

char* Base64::encode(const char* sString, unsigned int& len, int chunkAfter)
{
	// A null sString counts as no bytes, whatever len says. len is only read here; it is reused
	// for the result at the end.
	std::string plain = Base64Encode(reinterpret_cast<const unsigned char*>(sString), sString ? len : 0);
	std::string out;
	if (chunkAfter > 0) {
		// Only a starting capacity: the string grows by itself should the breaks need more.
		out.reserve(plain.size() + plain.size() / static_cast<size_t>(chunkAfter) * 2 + 2);
		for (char c : plain) {
			// out.size() counts the breaks already written, so this is a position in the output,
			// not in plain. With chunkAfter 4, "TWFu" becomes "TWF", CR LF, "u": at size 3 the
			// break goes in, and the "u" brings the size to 6.
			if (out.size() % static_cast<size_t>(chunkAfter) == static_cast<size_t>(chunkAfter - 1))
				out += "\r\n";
			out += c;
		}
	} else {
		out = std::move(plain);
	}
	// One byte more than the text, for the NUL that len counts too: the three bytes "Man" give
	// "TWFu" and len 5. A caller that wants the text alone subtracts one.
	char* result = new char[out.size() + 1];
	out.copy(result, out.size());
	result[out.size()] = 0;
	len = static_cast<unsigned int>(out.size() + 1);
	return result;
}

unsigned char* Base64::decode(const char* sString, unsigned int& len, bool /*isString*/, bool chunkSafe)
{
	// The groups of four, line breaks between them dropped; the base decoder
	// then reads them as they stand.
	std::string groups;
	// A null sString decodes like empty input.
	unsigned int inLen = sString ? len : 0;
	groups.reserve(inLen);
	for (unsigned int i = 0; i < inLen; ++i) {
		char c = sString[i];
		// The place in a group is counted on the characters kept, not on those read. Skipping CR
		// leaves groups.size() as it was, so the LF behind it is skipped too, and so are several
		// breaks in a row.
		if (chunkSafe && groups.size() % 4 == 0 && (c == '\r' || c == '\n'))
			continue;
		groups += c;
	}
	// One character carries only six bits, less than a byte, so it is dropped before decoding:
	// nine characters go on as eight.
	if (groups.size() % 4 == 1)
		groups.pop_back();
	// n goes in as the number of characters and comes back as the number of decoded bytes.
	unsigned int n = static_cast<unsigned int>(groups.size());
	unsigned char* out = Base64Decode(reinterpret_cast<const unsigned char*>(groups.data()), n);
	len = n;
	return out;
}

unsigned int Base64::base64len(unsigned int originLen, int chunkAfter)
{
	if (originLen == 0)
		return 0;
	// Computed in 64 bits, since 4 * originLen passes 32 bits from 2^30 bytes on. Whole division
	// drops the fraction: 100 bytes give 133, and with chunkAfter 76 two more, 135. Padding and
	// the closing NUL are not counted, so this does not measure the array that encode returns.
	unsigned long long v = 4ULL * originLen / 3;
	if (chunkAfter > 0)
		v += 2 * (v / static_cast<unsigned long long>(chunkAfter));
	return static_cast<unsigned int>(v);
}

// --- attachment ids ---

const char kSerialChars[] = "0aku1blv2cmw3dnx4eoy5fpz6gq7hr8is9jt";

namespace {

// Held for the flag and the digits below together; touch neither without it.
std::mutex stSerialLock;
bool stSerialInitialized = false;
// Each entry is an index into kSerialChars and must stay within 0 to 35; the last entry is the
// lowest digit.
int stSerialIndex[kSerialLength];

}  // namespace

void serial_count_up(int (&digits)[kSerialLength])
{
	// Carries from right to left: digits ending in 3, 35 first have the 35 set to 0, then the 3
	// becomes 4 and the loop returns, leaving 4, 0.
	for (int i = kSerialLength - 1; i >= 0; --i) {
		if (digits[i] <= 34) {
			++digits[i];
			return;
		}
		for (int j = i; j < kSerialLength; ++j)
			digits[j] = 0;
	}
}

cstring getSerial()
{
	// Held until the digits are copied into serial; otherwise two threads could count up first and
	// then both read the same id.
	std::lock_guard<std::mutex> guard(stSerialLock);
	if (!stSerialInitialized) {
		// srand also restarts the std::rand sequence of the whole process, so it runs once only.
		std::srand(static_cast<unsigned int>(std::time(nullptr)));
		stSerialInitialized = true;
		// Digit i starts between 0 and i + 1, the last one between 0 and 32, so every start value
		// is a valid index. The leading digits start low, which leaves the counter far from its
		// wrap to all 0.
		for (int i = 0; i < kSerialLength; ++i)
			stSerialIndex[i] = std::rand() % (i + 2);
	}
	serial_count_up(stSerialIndex);
	char serial[kSerialLength + 1];
	for (int i = 0; i < kSerialLength; ++i)
		serial[i] = kSerialChars[stSerialIndex[i]];
	serial[kSerialLength] = 0;
	return cstring(serial);
}

// --- code points ---

void uint16_to_utf8(SInt64 code, char* dest, UInt16* bytesWritten)
{
	// The count for the one-byte branch; the other branch hands &n to the encoder.
	short n = 1;
	// The leading :: below selects the global function of the same name. It takes 16 bits, so
	// larger codes are replaced before the cast: 0x1F600 becomes 0xFFFD instead of being cut to
	// 0xF600.
	if (code <= 0x7F) {
		dest[0] = static_cast<char>(code & 0xFF);
		dest[1] = 0;
	} else {
		::uint16_to_utf8(static_cast<unsigned short>(code > 0xFFFE ? 0xFFFD : code), dest, &n);
	}
	if (bytesWritten)
		*bytesWritten = static_cast<UInt16>(n);
}

// --- log lines ---

namespace {

struct code_text {
	int code;
	const char* text;
};

// There is no row for 33, so that code gets the fallback text, as 0 does.
constexpr code_text kLogErrorTexts[] = {
	{-1, "SOAP_EOF: Unexpected end of file, no input, or timeout while receiving data."},
	{1, "SOAP_CLI_FAULT: Client fault: The service returned a client fault (SOAP 1.2 Sender fault.)"},
	{2, "SOAP_SVR_FAULT: The service returned a server fault (SOAP 1.2 Receiver fault.)"},
	{3, "SOAP_TAG_MISMATCH: An XML element didn't correspond to anything expected."},
	{4, "SOAP_TYPE: An XML Schema type mismatch."},
	{5, "SOAP_SYNTAX_ERROR: An XML syntax error occurred on the input."},
	{6, "SOAP_NO_TAG: Begin of an element expected, but not found."},
	{7, "SOAP_IOB: Array index out of bounds."},
	{8, "SOAP_MUSTUNDERSTAND: An element needs to be ignored that need to be understood."},
	{9, "SOAP_NAMESPACE: Namespace name mismatch (validation error)."},
	{10, "SOAP_OBJ_MISMATCH: Mismatch in the size and/or shape of an object."},
	{11, "SOAP_FATAL_ERROR: Fatal error"},
	{12, "SOAP_FAULT: An exception raised by the service."},
	{13, "SOAP_NO_METHOD: The dispatcher did not find a matching operation for the request."},
	{14, "SOAP_NO_DATA:No data in HTTP message."},
	{15, "SOAP_GET_METHOD: HTTP GET operation not handled."},
	{16, "SOAP_PUT_METHOD: HTTP PUT operation not handled."},
	{17, "SOAP_DEL_METHOD: HTTP DEL operation not handled."},
	{18, "SOAP_HEAD_METHOD: HTTP HEAD operation not handled."},
	{19, "SOAP_HTTP_METHOD: HTTP method not handled."},
	{20, "SOAP_EOM: Out of memory."},
	{21, "SOAP_MOE: Memory overflow or memory corruption error."},
	{22, "SOAP_HDR: Header line too long."},
	{23, "SOAP_NULL: An element was null, while it is not supposed to be null."},
	{24, "SOAP_DUPLICATE_ID or SOAP_MULTIPLE_ID: Multiple occurrences of the same element ID on the input."},
	{25, "SOAP_MISSING_ID: Element ID missing for an HREF on the input."},
	{26, "SOAP_HREF: Reference to object is incompatible with the object refered to."},
	{27, "SOAP_UDP_ERROR: Message too large to store in UDP packet."},
	{28, "SOAP_TCP_ERROR: A tcp connection error occured."},
	{29, "SOAP_HTTP_ERROR: An HTTP error occured."},
	{30, "SOAP_SSL_ERROR: An SSL error occured."},
	{31, "SOAP_ZLIB_ERROR: A Zlib error occured."},
	{32, "SOAP_DIME_ERROR: DIME parsing error."},
	{34, "SOAP_DIME_MISMATCH: DIME version/transmission error."},
	{35, "SOAP_DIME_END: End of DIME error."},
	{36, "SOAP_MIME_ERROR: MIME parsing error."},
	{37, "SOAP_MIME_HREF: MIME href to missing attachment."},
	{38, "SOAP_MIME_END: End of MIME error."},
	{39, "SOAP_VERSIONMISMATCH: SOAP version mismatch or no SOAP message."},
	{40, "SOAP_PLUGIN_ERROR: Failed to register plugin,"},
	{41, "SOAP_DATAENCODINGUNKNOWN: SOAP 1.2 DataEncodingUnknown fault."},
	{42, "SOAP_REQUIRED: Attributed required validation error."},
	{43, "SOAP_PROHIBITED: Attributed prohibited validation error."},
	{44, "SOAP_OCCURS: Element minOccurs/maxOccurs validation error."},
	{45, "SOAP_LENGTH: Element length validation error."},
	{46, "SOAP_FD_EXCEEDED: Maximum number of open connections was reached."},
	{47, "TIMEOUT! Server-side execution too long."},
	{1000, "Not connected to any service."},
	{1001, "Generic SOAP error, see logfile for more informations."},
};

}  // namespace

const char* log_error_text(int code)
{
	// Searched row by row, since the codes have gaps and jump to 1000 and cannot serve as an
	// index. The result points to a string literal, which the caller must not free.
	for (const code_text& row : kLogErrorTexts)
		if (row.code == code)
			return row.text;
	return "Unknown SOAP error";
}

int log_error(ErrFunc errfunc, const char* server, const char* caller, int errnum, int hasResponse,
	const char* eofMessage)
{
	if (!errfunc)
		return 0;
	// A null pointer for %s is undefined in printf-style functions, hence the empty string here
	// and for server below.
	if (!caller)
		caller = "";
	if (errnum == -1 && eofMessage && *eofMessage)
		errfunc("\t%s : SOAP error %d (%s)\n\t%s : %s\n", caller, errnum, log_error_text(errnum), caller, eofMessage);
	else if (errnum != 0)
		errfunc("\t%s : SOAP error %d (%s)\n", caller, errnum, log_error_text(errnum));
	// Tested apart from the code: errnum 0 with hasResponse 0 writes this line alone, while -1
	// with an eofMessage and no response writes three lines in two calls.
	if (hasResponse == 0)
		errfunc("\t%s : No response from server '%s'\n", caller, server ? server : "");
	return errnum;
}

}  // namespace soaputil

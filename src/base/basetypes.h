#pragma once
// The integer types of the system's interfaces. SInt32 and UInt32 are 64-bit
// on this platform: the names are historical, the width is what callers and
// stored files rely on.

#include <cstdint>

typedef long SInt32;
typedef unsigned long UInt32;
typedef long long SInt64;
typedef unsigned long long UInt64;
typedef int OSStatus_;
typedef short SInt16;
typedef unsigned char UInt8;
typedef unsigned short UInt16;
typedef SInt32 TextEncoding;
typedef SInt32 CFIndex;
typedef UInt32 CFStringBuiltInEncoding;
typedef UInt32 OSType;

// The value 0xFFFFFFFF means "no position" in every list and string position
// of the system (the 32-bit pattern of -1, not the 64-bit -1).
constexpr SInt32 kNoPosition = 0xFFFFFFFFL;

// How text of a connection or an XML node is encoded beyond ASCII.
enum unicode_level { no_unicode = 0, unicode_utf8 = 1, unicode_16bit = 2, unicode_32bit = 3 };

// Says whether a conversion frees its input (allocated with new[]) afterwards.
enum mem_action { retain = 0, release = 1 };

// Mac OS style result codes shared by the base library.
enum : OSStatus_ {
	kNoErr = 0,
	kFailure = -1,
	kEmptyFile = -36,
	kEndOfFile = -39,
	kOutOfMemory = -108,
	kFileNotFound = -43,
	kStillThere = -47,
	kFileNotFolder = -48,
	kBadParameter = -50,
	kNotPossibleHere = -54,
	kUploadFailed = -889,
	kXMLSyntaxError = 1109,
};

// v cut towards zero to a whole number and held within the 32-bit range, so
// that the conversion stays defined for any double (0 for NaN).
inline SInt32 saturated_int32(double v)
{
	if (v != v)
		return 0;
	if (v >= 2147483647.0)
		return 2147483647L;
	if (v <= -2147483648.0)
		return -2147483648L;
	return static_cast<SInt32>(v);
}

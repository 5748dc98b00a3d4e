/*
 * Converts script texts between character encodings, computes MD5 digests and encodes or decodes
 * Base64. The 8-bit conversions differ only in the converter they pass to convert, which handles
 * arguments, ownership and the write into the destination. Wide texts are integer arrays with 8
 * bytes per element, so their two rows step through script memory themselves. Base64 results go
 * into newly made script buffers instead of a destination argument.
 */
#include "script/runtime/encodings.h"

#include <cstring>
#include <memory>

#include "base/base64.h"
#include "base/corestate.h"
#include "base/md5.h"
#include "base/texthelpers.h"
#include "base/textconv.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/strings.h"

namespace script {

namespace {

typedef char* (*text_conv)(const char*, long*, mem_action);

// Converts argument 1 into argument 0; 0 for missing or null arguments or a
// null result.
int64_t convert(cinterpreter& ip, callargs& args, text_conv conv)
{
	std::string src;
	if (!args.value(0) || !args.text(1, src))
		return 0;
	// The converter's result belongs to the caller and is freed with delete[] by the unique_ptr
	// once put_text is done with it.
	std::unique_ptr<char[]> r(conv(src.c_str(), nullptr, retain));
	if (!r)
		return 0;
	return put_text(ip, args, 0, r.get());
}

int64_t SI_utf8_to_tagged(cinterpreter& ip, callargs& a) { return convert(ip, a, UTF8Str2TaggedText); }
int64_t SI_tagged_to_utf8(cinterpreter& ip, callargs& a) { return convert(ip, a, TaggedText2UTF8Str); }
int64_t SI_tagged_to_win1252(cinterpreter& ip, callargs& a) { return convert(ip, a, TaggedText2WinStr); }
int64_t SI_win1252_to_tagged(cinterpreter& ip, callargs& a) { return convert(ip, a, WinStr2TaggedText); }
int64_t SI_tagged_to_macroman(cinterpreter& ip, callargs& a) { return convert(ip, a, TaggedText2MacStr); }
int64_t SI_macroman_to_tagged(cinterpreter& ip, callargs& a) { return convert(ip, a, MacStr2TaggedText); }
int64_t SI_tagged_to_syscharset(cinterpreter& ip, callargs& a) { return convert(ip, a, TaggedText2SysStr); }
int64_t SI_syscharset_to_tagged(cinterpreter& ip, callargs& a) { return convert(ip, a, SysStr2TaggedText); }

// A wide text of the script: its elements' low 16 bits up to the element 0
// or the end of its entry.
int64_t SI_wchar_to_tagged(cinterpreter& ip, callargs& args)
{
	if (!args.value(0) || !args.value(1))
		return 0;
	std::vector<unsigned short> units;
	int64_t v = 0;
	// load_int fails at the end of the entry, so an array without a 0 element still ends the loop.
	for (int64_t h = args.value(1); load_int(ip, h, v) && v; h += 8)
		units.push_back(static_cast<unsigned short>(v & 0xFFFF));
	// No length is passed to the converter, so it depends on this terminator.
	units.push_back(0);
	std::unique_ptr<char[]> r(UInt16Str2TaggedText(units.data(), nullptr, retain));
	return r ? put_text(ip, args, 0, r.get()) : 0;
}

int64_t SI_tagged_to_wchar(cinterpreter& ip, callargs& args)
{
	std::string src;
	if (!args.value(0) || !args.text(1, src))
		return 0;
	long n = 0;
	std::unique_ptr<unsigned short[]> r(TaggedText2UInt16Str(src.c_str(), &n, retain));
	const int64_t dst = args.value(0);
	const int64_t room = ip.space().room(dst) / 8;
	if (!r || room <= 0)
		return 0;
	int64_t i = 0;
	// One element is kept back for the closing 0. With 32 bytes of room there are 4 elements: a
	// text of 6 units stores 3, logs "3 of 6" and puts the 0 into element 3.
	for (; i < n && i + 1 < room; ++i)
		store_int(ip, dst + 8 * i, r[static_cast<size_t>(i)]);
	if (i < n)
		wlog("# %s: result cut to %lld of %ld characters\n", args.name().c_str(), static_cast<long long>(i), n);
	store_int(ip, dst + 8 * i, 0);
	return dst;
}

// ---------------------------------------------------------------- digest

int64_t SI_strmd5hash(cinterpreter& ip, callargs& args)
{
	std::string s, out;
	// An empty text gives an empty result, not the digest of zero bytes.
	if (args.text(0, s) && !s.empty()) {
		md5_state_s st;
		unsigned char digest[16];
		md5_init(&st);
		md5_append(&st, s.data(), static_cast<int>(s.size()));
		md5_finish(&st, digest);
		out = hex_text(digest, sizeof digest, args.integer(1) != 0);
	}
	return own_text_result(ip, "strmd5hash", out);
}

// ---------------------------------------------------------------- Base64

int64_t SI_encode_base64(cinterpreter& ip, callargs& args)
{
	std::string s;
	if (!args.text(0, s) || s.empty())
		return 0;
	const int64_t len = args.integer(1);
	// The text read above ends at a zero byte, so for a buffer the bytes are fetched again by
	// length, zeros included. For a real string the length can only shorten: 5 characters with
	// length 3 encode 3, with length 9 all 5.
	if (len > 0 && args.type(0) != cstring_) {
		// Binary data: len bytes of the buffer, as far as its entry reaches.
		const int64_t room = ip.space().room(args.value(0));
		const size_t n = static_cast<size_t>(std::min(len, room));
		s.assign(reinterpret_cast<const char*>(ip.space().resolve(args.value(0), n)), n);
	} else if (len > 0) {
		s.resize(std::min(s.size(), static_cast<size_t>(len)));
	}
	const std::string enc =
		Base64Encode(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
	return new_script_text(ip, enc);
}

int64_t SI_decode_base64(cinterpreter& ip, callargs& args)
{
	std::string s;
	if (!args.text(0, s) || s.empty())
		return 0;
	// Goes in as the encoded size and comes back as the number of decoded bytes.
	unsigned int n = static_cast<unsigned int>(s.size());
	std::unique_ptr<unsigned char[]> bytes(Base64Decode(reinterpret_cast<const unsigned char*>(s.c_str()), n));
	const bool binary = args.integer(1) != 0;
	// Binary: exactly the decoded bytes. Text: up to the first zero byte,
	// zero-filled and terminated. Nothing decoded: the empty text.
	const size_t size = n == 0 ? 1 : binary ? n : n + 1;
	// Five decoded bytes with a zero at index 2 take 5 bytes in binary mode, all copied. In text
	// mode they take 6, of which only the first 2 are copied. Argument 2 receives 5 in both cases.
	const int64_t h = new_script_buffer(ip, size);
	if (!h)
		return 0;
	unsigned char* p = ip.space().resolve(h, size);
	if (n > 0)
		memcpy(p, bytes.get(), binary ? n : strnlen(reinterpret_cast<const char*>(bytes.get()), n));
	args.put_int(2, static_cast<int64_t>(n));
	return h;
}

}  // namespace

#include "builtin_table_encodings.inc"

}  // namespace script

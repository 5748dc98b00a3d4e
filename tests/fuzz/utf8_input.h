#pragma once
// Whether a fuzz input is well-formed UTF-8. The XML readers take other
// bytes as Latin-1 (or drop them), so a round trip compares written text
// only for well-formed input; any input must still end without a fault.

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline bool valid_utf8(const uint8_t* p, size_t n)
{
	size_t i = 0;
	while (i < n) {
		const uint8_t c = p[i];
		size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
		if (len == 0 || i + len > n || (len == 2 && c < 0xC2))
			return false;
		uint32_t cp = len == 1 ? c : c & (0x7F >> len);
		for (size_t k = 1; k < len; ++k) {
			if ((p[i + k] & 0xC0) != 0x80)
				return false;
			cp = (cp << 6) | (p[i + k] & 0x3F);
		}
		if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
			return false;
		i += len;
	}
	return true;
}

}  // namespace fuzz

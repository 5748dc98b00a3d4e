#pragma once
// block_numbers: a number per character of a text flow, stored small.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace pdfkit {

// A number per character that seldom falls and grows little from one
// character to the next (a style number, a byte count): stored as the value
// at the start of each block of characters and the distance from it in an
// Offset (Offset's largest value marks a distance kept aside).
template <class Offset>
class block_numbers {
public:
	uint32_t operator[](size_t i) const
	{
		const Offset d = fOffset[i];
		return d == kAside ? fAside.find(i)->second : fBase[i / kBlock] + d;
	}
	size_t size() const { return fOffset.size(); }
	void clear()
	{
		fBase.clear();
		fOffset.clear();
		fAside.clear();
	}
	void push_back(uint32_t v)
	{
		const size_t i = fOffset.size();
		if (i % kBlock == 0)
			fBase.push_back(v);
		const uint32_t base = fBase.back();
		if (v >= base && v - base < kAside) {
			fOffset.push_back(static_cast<Offset>(v - base));
		} else {
			fOffset.push_back(kAside);
			fAside.emplace(i, v);
		}
	}

	// push_back of valueAt(0) ... valueAt(n - 1), in one pass: block by
	// block, each block's start value taken as its base first.
	template <class F>
	void append(size_t n, F valueAt)
	{
		size_t i = fOffset.size();
		fOffset.resize(i + n);
		Offset* out = fOffset.data();
		for (size_t k = 0; k < n;) {
			if (i % kBlock == 0)
				fBase.push_back(valueAt(k));
			const uint32_t base = fBase.back();
			for (const size_t stop = std::min(n, k + kBlock - i % kBlock); k < stop; ++k, ++i) {
				const uint32_t v = valueAt(k);
				if (v >= base && v - base < kAside) {
					out[i] = static_cast<Offset>(v - base);
				} else {
					out[i] = kAside;
					fAside.emplace(i, v);
				}
			}
		}
	}
	// push_back of v, n times.
	void append_same(size_t n, uint32_t v)
	{
		size_t i = fOffset.size();
		fOffset.resize(i + n);
		Offset* out = fOffset.data();
		for (size_t k = 0; k < n;) {
			if (i % kBlock == 0)
				fBase.push_back(v);
			const uint32_t base = fBase.back();
			const size_t stop = std::min(n, k + kBlock - i % kBlock);
			if (v >= base && v - base < kAside) {
				std::fill(out + i, out + i + (stop - k), static_cast<Offset>(v - base));
				i += stop - k;
				k = stop;
				continue;
			}
			for (; k < stop; ++k, ++i) {
				out[i] = kAside;
				fAside.emplace(i, v);
			}
		}
	}

private:
	static constexpr size_t kBlock = 256;
	static constexpr Offset kAside = std::numeric_limits<Offset>::max();
	std::vector<uint32_t> fBase;
	std::vector<Offset> fOffset;
	std::unordered_map<size_t, uint32_t> fAside;
};

}  // namespace pdfkit

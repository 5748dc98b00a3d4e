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

	// push_back of valueAt(0) ... valueAt(n - 1): the distances written in
	// one pass over each block and the values too far from its base put
	// aside in another where there are any.
	template <class F>
	void append(size_t n, F valueAt)
	{
		by_blocks(n, valueAt, [&](Offset* out, size_t at, size_t from, size_t stop, uint32_t base) {
			bool far = false;
			for (size_t k = from; k < stop; ++k) {
				const uint32_t v = valueAt(k);
				const bool near = v >= base && v - base < kAside;
				far |= !near;
				out[k - from] = near ? static_cast<Offset>(v - base) : kAside;
			}
			for (size_t k = from; far && k < stop; ++k)
				if (out[k - from] == kAside)
					fAside.emplace(at + k - from, valueAt(k));
		});
	}
	// push_back of v, n times.
	void append_same(size_t n, uint32_t v)
	{
		by_blocks(n, [v](size_t) { return v; }, [&](Offset* out, size_t at, size_t from, size_t stop, uint32_t base) {
			if (v >= base && v - base < kAside) {
				std::fill(out, out + (stop - from), static_cast<Offset>(v - base));
				return;
			}
			for (size_t k = from; k < stop; ++k) {
				out[k - from] = kAside;
				fAside.emplace(at + k - from, v);
			}
		});
	}

private:
	// Makes room for n more numbers and hands fill each stretch of them
	// inside one block: its first slot and index, the stretch [from, stop)
	// of the n and the block's base (first(k) where the stretch starts a
	// block).
	template <class First, class Fill>
	void by_blocks(size_t n, First first, Fill fill)
	{
		size_t i = fOffset.size();
		fOffset.resize(i + n);
		for (size_t k = 0; k < n;) {
			if (i % kBlock == 0)
				fBase.push_back(first(k));
			const size_t stop = std::min(n, k + kBlock - i % kBlock);
			fill(fOffset.data() + i, i, k, stop, fBase.back());
			i += stop - k;
			k = stop;
		}
	}

	static constexpr size_t kBlock = 256;
	static constexpr Offset kAside = std::numeric_limits<Offset>::max();
	std::vector<uint32_t> fBase;
	std::vector<Offset> fOffset;
	std::unordered_map<size_t, uint32_t> fAside;
};

}  // namespace pdfkit

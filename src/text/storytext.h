#pragma once
// Small helpers over a story's UTF-8 text shared by the extraction, dump and
// search code of the text model.

#include <algorithm>
#include <vector>

#include "base/cstring.h"
#include "text/ctext.h"

namespace storytext {

// The characters from..to (exclusive) of text; positions are clamped to the
// text, an empty or reversed range gives "".
inline cstring chars(const cstring& text, int32 from, int32 to)
{
	const int32 n = text.utf8_length();
	from = std::clamp<int32>(from, 0, n);
	to = std::clamp<int32>(to, 0, n);
	if (to <= from)
		return cstring();
	const size_t b0 = std::min<size_t>(static_cast<size_t>(text.get_realindex(static_cast<UInt32>(from))), text.size());
	const size_t b1 = std::min<size_t>(static_cast<size_t>(text.get_realindex(static_cast<UInt32>(to))), text.size());
	return b1 > b0 ? cstring(text, static_cast<UInt32>(b0), static_cast<UInt32>(b1 - b0)) : cstring();
}

// The runs of li in list order (slots without a run included as null), so
// that a search can go by index without walking the list each time.
inline std::vector<ctext::style*> runs(ctext::styles* li)
{
	std::vector<ctext::style*> out;
	if (!li)
		return out;
	out.reserve(static_cast<size_t>(li->length()));
	const size_t n = static_cast<size_t>(li->length());
	clist_iterator<ctext::style> it(li);
	for (ctext::style* r = it.first(); out.size() < n; r = it.next())
		out.push_back(r);
	return out;
}

}  // namespace storytext

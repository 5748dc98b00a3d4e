#pragma once
// text_memo: answers kept by the text they answer, per user (a thread_local
// one per kind of answer). The texts asked for last are looked at first, by
// their size and then their bytes, so that texts asked for in turn are found
// again without a hash.
//
// Ownership: the memo owns its answers; a pointer or reference given stays
// valid until the memo is emptied: by clear, or when one more answer would
// not fit.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

template <class Value, size_t Kept, size_t Recent = 8>
class text_memo {
public:
	// The answer kept for text, or null.
	const Value* find(const std::string& text)
	{
		if (const Value* recent = find_recent([&text](const std::string& known, const Value&) {
				return known.size() == text.size() && known == text;
			}))
			return recent;
		const auto found = fAnswers.find(text);
		if (found == fAnswers.end())
			return nullptr;
		promote(&*found);
		return &found->second;
	}
	// The answer of the first of the texts asked for last (the last one
	// first) that accept takes (accept(text, answer) true), which is then
	// the one asked for last; null when accept takes none of them.
	template <class Accept>
	const Value* find_recent(Accept accept)
	{
		for (size_t i = 0; i < Recent && fRecent[i]; ++i) {
			const entry* e = fRecent[i];
			if (accept(e->first, e->second)) {
				std::copy_backward(fRecent, fRecent + i, fRecent + i + 1);
				fRecent[0] = e;
				return &e->second;
			}
		}
		return nullptr;
	}
	// Keeps answer for text (which has none), the memo emptied first when
	// it is full.
	const Value& put(std::string text, Value answer)
	{
		if (fAnswers.size() >= Kept)
			clear();
		const entry* e = &*fAnswers.emplace(std::move(text), std::move(answer)).first;
		promote(e);
		return e->second;
	}
	// The answer for text: the one kept, else make(text), kept from now on.
	template <class Make>
	const Value& get(const std::string& text, Make make)
	{
		if (const Value* known = find(text))
			return *known;
		return put(text, make(text));
	}
	void clear()
	{
		std::fill(std::begin(fRecent), std::end(fRecent), nullptr);
		fAnswers.clear();
	}

private:
	using map_type = std::unordered_map<std::string, Value>;
	using entry = typename map_type::value_type;
	map_type fAnswers;
	// Entries of fAnswers, or null; the one asked for last first.
	const entry* fRecent[Recent] = {};

	void promote(const entry* e)
	{
		std::copy_backward(fRecent, fRecent + Recent - 1, fRecent + Recent);
		fRecent[0] = e;
	}
};

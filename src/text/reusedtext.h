#pragma once
// reused_text: a string whose room a thread's story walks hand on to each
// other. The output walk of every story and table cell builds its chunks'
// texts and option lists in a few strings; taken from here they start with
// the room an earlier walk grew, so that a walk of one chunk (a cell's text)
// makes no room of its own. The strings are taken and given back in the
// order of the scopes that hold them (a walk inside a walk, such as a table
// measured in a chunk, takes the next ones); beyond kSpare at a time a
// string of its own is used, and room over kMaxRoom bytes is not kept.
// Nothing is shared between threads.

#include <cassert>
#include <cstddef>

#include "base/cstring.h"

class reused_text {
public:
	static constexpr std::size_t kSpare = 16;
	static constexpr std::size_t kMaxRoom = 4096;

	reused_text()
	{
		store& s = kept();
		fText = s.used < kSpare ? &s.texts[s.used++] : &fOwn;
		fSlot = s.used;
	}
	~reused_text()
	{
		if (fText == &fOwn)
			return;
		if (fText->capacity() > kMaxRoom)
			cstring().swap(*fText);
		else
			fText->clear();
		// Given back in the order taken: the last one taken goes first.
		assert(kept().used == fSlot);
		--kept().used;
	}
	reused_text(const reused_text&) = delete;
	reused_text& operator=(const reused_text&) = delete;

	// The string, empty at first.
	cstring& get() { return *fText; }

private:
	struct store {
		cstring texts[kSpare];
		std::size_t used = 0;
	};
	static store& kept()
	{
		thread_local store s;
		return s;
	}
	cstring fOwn;
	cstring* fText;
	std::size_t fSlot;  // the count of strings taken with this one
};
